// Every setting of the station, as typed fields with their defaults, in one part per owner.
// The application object owns one value; the preferences file reads and writes it whole. The station
// hands each subsystem a reference to its own part when it makes it (and a const reference to a part
// it only reads), so no subsystem sees the whole record. The initial values in the parts are the
// values a first start without a preferences file runs with.
#pragma once

#include "common/EditorSettings.h"
#include "common/ImagesSettings.h"
#include "common/NetSettings.h"
#include "common/ReceiveSettings.h"
#include "common/StationSettings.h"
#include "common/TransmitSettings.h"

struct AppSettings {
    ReceiveSettings receive;
    ImagesSettings images;
    TransmitSettings transmit;
    EditorSettings editor;
    NetSettings net;
    StationSettings station;

    bool operator==(const AppSettings&) const = default;
};
