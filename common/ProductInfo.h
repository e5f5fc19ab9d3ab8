// The program's name, version and the maker's addresses.
#pragma once

namespace product {

inline constexpr char kName[] = "Velmora SSTV";
inline constexpr int kMajorVersion = 2;
inline constexpr int kMinorVersion = 5;
inline constexpr int kBugVersion = 1;
inline constexpr char kShortVersion[] = "2.5.1";
inline constexpr char kLongVersion[] = "Velmora SSTV 2.5.1";

// Where crash reports are mailed and where the product's web page lives.
inline constexpr char kSupportAddress[] = "support@velmora-sstv.example";
inline constexpr char kWebPage[] = "https://velmora-sstv.example/software/sstv.html";
inline constexpr char kRightsLine[] = "Copyright \u00A9 The Velmora SSTV developers";

} // namespace product
