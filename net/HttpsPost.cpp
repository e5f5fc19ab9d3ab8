/*
 * Performs one blocking POST with a libcurl handle made for this call alone. The callbacks reach
 * the reply buffer and the caller's stop flag through one Transfer on the stack, which outlives
 * the transfer because the call returns only after it.
 */
#include "net/HttpsPost.h"

#include <curl/curl.h>
#include <memory>

namespace net {

namespace {

struct Transfer {
    const std::atomic<bool>& stop;
    QByteArray body;
};

size_t writeCallback(char* data, size_t size, size_t count, void* transfer) noexcept {
    auto* t = static_cast<Transfer*>(transfer);
    const size_t bytes = size * count;
    // Checked before appending, so a chunk that would pass the limit is dropped whole: with
    // 1,040,000 bytes held, 16,384 more would make 1,056,384, over 1,048,576, and the body stays
    // at 1,040,000.
    if (t->body.size() + qsizetype(bytes) > kMaxReplyBytes) {
        return 0; // libcurl ends the transfer with a write error
    }
    t->body.append(data, qsizetype(bytes));
    return bytes;
}

int progressCallback(void* transfer, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept {
    return static_cast<Transfer*>(transfer)->stop.load(std::memory_order_relaxed) ? 1 : 0;
}

struct EasyCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

} // namespace

HttpsPostReply performHttpsPost(const HttpsPostRequest& request, const std::atomic<bool>& stop) {
    const std::unique_ptr<CURL, EasyCleanup> curl(curl_easy_init());
    if (!curl) {
        return {CURLE_FAILED_INIT, {}};
    }
    // libcurl keeps only a pointer to this list, as it does to the posted body, so both must live
    // until the transfer is over.
    const std::unique_ptr<curl_slist, ListCleanup> headers(
        curl_slist_append(nullptr, request.header.constData()));
    if (!headers) {
        return {CURLE_OUT_OF_MEMORY, {}};
    }
    Transfer transfer{stop, {}};
    const QByteArray caFile = request.caFile.toLocal8Bit();

    CURLcode code = CURLE_OK;
    // The first failing option stops the later ones and its code is returned before anything is
    // sent. Values pass through C varargs unconverted, hence the exact long and curl_off_t types.
    const auto set = [&code, &curl](CURLoption option, auto value) {
        if (code == CURLE_OK) {
            code = curl_easy_setopt(curl.get(), option, value);
        }
    };
    set(CURLOPT_URL, request.url.constData());
    set(CURLOPT_PROTOCOLS_STR, "https");
    set(CURLOPT_TIMEOUT_MS, long(request.timeout.count()));
    set(CURLOPT_HTTPHEADER, headers.get());
    set(CURLOPT_POST, 1L);
    set(CURLOPT_POSTFIELDS, request.body.constData());
    set(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    set(CURLOPT_WRITEFUNCTION, &writeCallback);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
    set(CURLOPT_XFERINFOFUNCTION, &progressCallback);
    set(CURLOPT_XFERINFODATA, static_cast<void*>(&transfer));
    set(CURLOPT_NOPROGRESS, 0L);
    // A worker thread: libcurl must not use signals for its time-outs.
    set(CURLOPT_NOSIGNAL, 1L);
    if (!caFile.isEmpty()) {
        set(CURLOPT_CAINFO, caFile.constData());
    }
    if (code != CURLE_OK) {
        return {code, {}};
    }
    code = curl_easy_perform(curl.get());
    return {code, std::move(transfer.body)};
}

} // namespace net
