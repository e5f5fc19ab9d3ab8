/*
 * Ties libcurl's global set-up and clean-up to one object's lifetime; when the constructor throws,
 * the destructor does not run, so clean-up follows only a successful start.
 */
#include "net/TransferLibrary.h"

#include <curl/curl.h>
#include <stdexcept>
#include <string>

namespace net {

TransferLibrary::TransferLibrary() {
    const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) {
        throw std::runtime_error(std::string("The transfer library could not start: ") +
                                 curl_easy_strerror(code));
    }
}

TransferLibrary::~TransferLibrary() {
    curl_global_cleanup();
}

} // namespace net
