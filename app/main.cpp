// Entry point of the station program.
#include "app/App.h"
#include "net/TransferLibrary.h"

int main(int argc, char** argv) {
    // Before any thread starts: libcurl's global set-up is not safe to race with transfers.
    const net::TransferLibrary transferLibrary;
    App app(argc, argv);
    return app.run();
}
