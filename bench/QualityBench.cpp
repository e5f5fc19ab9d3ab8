// sstv-quality: how good the received pictures are, per mode and channel.
//
//   sstv-quality [--mode TEXT] [--channel TEXT] [--seeds N] [--write FILE] [--baseline FILE]
//
// For every mode and channel it sends two pictures through the tests'
// independent generator and a receiver's channel (band-limited noise, clock
// errors, mistuning, tilt, fading, a level step, a carrier) and decodes them
// as a station decodes a file: a photograph-like chart (PSNR against what the mode can
// carry, SSIM of the luminance, and the decode's CPU seconds per second of
// audio), grey
// bars (the worst line registration over bands of 16 rows, the slant), and
// two pictures of call signs with capitals 16, 12 and 9 pixels high, black on
// white and white on blue, read back by tesseract-ocr (character accuracy
// per colour and size). A flat yellow-green field in Robot 36 goes through
// the flat receiver, those with a shaped response, a preamble or an AGC
// after the table: its decoded colour and the worst channel's distance from
// the colour sent.
// --write keeps the table as tab-separated values;
// --baseline prints an earlier such table's figures beside the new ones,
// "new (old)" (a table without the white-on-blue columns leaves those
// bare). --mode / --channel keep only the rows whose name holds the text.
// --seeds reads the call signs through N noises (the first is the one a
// table is written with) and gives the mean accuracy: one reading of a
// 9-pixel line swings by several points with the noise alone.
#include "CallSignChart.h"
#include "PictureQuality.h"
#include "TextReader.h"

#include "modem/DecoderStateMachine.h"
#include "modem/ModeTable.h"
#include "modem_test_support.h"
#include "signal/IndependentGenerator.h"
#include "signal/ReceiverChannel.h"
#include "signal/VoxPreamble.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace {

using sstv::test::ChannelOptions;
using sstv::test::GeneratorOptions;
using sstv::test::Picture;

struct ChannelCase {
    const char* name;
    std::function<void(ChannelOptions&)> apply;
    // Where the level steps by the options' stepDb: this share of the
    // picture's lines in (0: no step).
    double stepAt = 0.0;
    // Seconds of silence, or of band-limited noise as strong as the signal
    // (through a flat receiver), put before what the receiver hears.
    double silenceBefore = 0.0, noiseBefore = 0.0;
    // A VOX preamble (eight tones of 100 ms) sent before the header, in
    // place of the generator's silence: it goes through the channel too.
    bool voxPreamble = false;
};

// Noise is band-limited to 300-2700 Hz, as an SSB receiver delivers it; the
// SNR is measured in that band.
const std::vector<ChannelCase>& channels() {
    static const std::vector<ChannelCase> list = {
        {"clean", [](ChannelOptions&) {}},
        {"noise 10 dB", [](ChannelOptions& c) { c.snrDb = 10.0; }},
        {"noise 5 dB", [](ChannelOptions& c) { c.snrDb = 5.0; }},
        {"noise 0 dB", [](ChannelOptions& c) { c.snrDb = 0.0; }},
        {"noise -3 dB", [](ChannelOptions& c) { c.snrDb = -3.0; }},
        // -6 dB in a 3 kHz band.
        {"noise -5 dB", [](ChannelOptions& c) { c.snrDb = -5.0; }},
        // The rows above band-limit the noise alone, so a signal's
        // sidebands beyond 2,700 Hz reach the decoder clean. A real
        // receiver's filter cuts them with the noise (and delays the tones
        // by its group delay): these rows pass the signal through it too.
        {"noise 10 dB filtered", [](ChannelOptions& c) { c.snrDb = 10.0, c.filterSignal = true; }},
        {"noise 5 dB filtered", [](ChannelOptions& c) { c.snrDb = 5.0, c.filterSignal = true; }},
        {"0 dB +1000 ppm", [](ChannelOptions& c) { c.snrDb = 0.0, c.receiverPpm = 1000.0; }},
        {"0 dB -1000 ppm", [](ChannelOptions& c) { c.snrDb = 0.0, c.receiverPpm = -1000.0; }},
        // A slow sound card and a receiver tuned 80 Hz low.
        {"0 dB -700 ppm -80 Hz",
         [](ChannelOptions& c) { c.snrDb = 0.0, c.receiverPpm = -700.0, c.tuningHz = -80.0; }},
        {"10 dB tilt 24", [](ChannelOptions& c) { c.snrDb = 10.0, c.tiltDb = 24.0; }},
        // A receiver whose audio falls (or rises) by 24 dB from 1,900 Hz down
        // to the sync's 1,200 Hz.
        {"10 dB fall 24", [](ChannelOptions& c) { c.snrDb = 10.0, c.lowFallDb = 24.0; }},
        // (The level leaves the louder low tones room.)
        {"10 dB rise 24", [](ChannelOptions& c) { c.snrDb = 10.0, c.lowFallDb = -24.0, c.level = 0.01; }},
        {"20 dB rise 24", [](ChannelOptions& c) { c.snrDb = 20.0, c.lowFallDb = -24.0, c.level = 0.01; }},
        {"45 dB rise 24", [](ChannelOptions& c) { c.snrDb = 45.0, c.lowFallDb = -24.0, c.level = 0.01; }},
        // A receiver whose audio peaks at the leader's 1,900 Hz (the low
        // tones 15 to 26 dB under it, 2,125 Hz and above 22 dB), the same
        // after 2 s of silence, after 2 s of louder noise, with the tones
        // above 2 kHz raised by 20 dB; one that dips there instead (its
        // level leaves the louder tones room); and the flat receiver at
        // the same ratio.
        {"20 dB", [](ChannelOptions& c) { c.snrDb = 20.0; }},
        {"20 dB peak 22", [](ChannelOptions& c) { c.snrDb = 20.0, c.peakDb = 22.0; }},
        {"20 dB peak 22 silence", [](ChannelOptions& c) { c.snrDb = 20.0, c.peakDb = 22.0; }, 0.0, 2.0},
        {"20 dB peak 22 noise", [](ChannelOptions& c) { c.snrDb = 20.0, c.peakDb = 22.0; }, 0.0, 0.0, 2.0},
        {"20 dB peak 22 high +20",
         [](ChannelOptions& c) { c.snrDb = 20.0, c.peakDb = 22.0, c.highShelfDb = 20.0; }},
        {"20 dB dip 22", [](ChannelOptions& c) { c.snrDb = 20.0, c.peakDb = -22.0, c.level = 0.01; }},
        // The peak under a strong signal, as a sound card records a nearby
        // station, and a strong signal through the tilt.
        {"40 dB peak 22", [](ChannelOptions& c) { c.snrDb = 40.0, c.peakDb = 22.0; }},
        {"45 dB tilt 24", [](ChannelOptions& c) { c.snrDb = 45.0, c.tiltDb = 24.0; }},
        // A receiver that falls by 24 dB towards the high tones, as many do
        // (the level leaves the louder low tones room).
        {"20 dB tilt -24", [](ChannelOptions& c) { c.snrDb = 20.0, c.tiltDb = -24.0, c.level = 0.01; }},
        {"45 dB tilt -24", [](ChannelOptions& c) { c.snrDb = 45.0, c.tiltDb = -24.0, c.level = 0.01; }},
        // A VOX preamble before the header; a receiver's AGC that pulls each
        // tone down by 4 dB within 100 ms of hearing it; and a real
        // capture's receiver: its tones' levels against the leader's (the
        // sync -5 dB, 1,100 Hz -16, 1,300 Hz -8, 1,550 Hz -5, 1,850 Hz 0,
        // 2,100 Hz -15, 2,300 Hz -21), its AGC, its preamble, its noise 45 dB
        // down and a sender 14 ppm fast.
        {"20 dB VOX", [](ChannelOptions& c) { c.snrDb = 20.0; }, 0.0, 0.0, 0.0, true},
        {"20 dB droop 4", [](ChannelOptions& c) { c.snrDb = 20.0, c.droopDb = 4.0; }},
        {"45 dB capture",
         [](ChannelOptions& c) {
             c.snrDb = 45.0, c.droopDb = 4.0, c.senderPpm = 14.0;
             c.responsePoints = {{1100.0, -16.0}, {1200.0, -5.0},   {1300.0, -8.0},   {1550.0, -5.0},
                                 {1850.0, 0.0},   {1900.0, 0.0},    {2100.0, -15.0},  {2150.0, -13.0},
                                 {2300.0, -21.0}};
         },
         0.0, 0.0, 0.0, true},
        {"10 dB fading", [](ChannelOptions& c) { c.snrDb = 10.0, c.fadeDepthDb = 20.0, c.fadeHz = 0.5; }},
        // A signal that drops from 20 dB to 0 dB for the last 60 % of the
        // picture, one that rises the other way (its level leaves the
        // louder part room), and a drop inside a steeply falling response.
        {"20 dB step -20 dB", [](ChannelOptions& c) { c.snrDb = 20.0, c.stepDb = -20.0; }, 0.4},
        {"0 dB step +20 dB", [](ChannelOptions& c) { c.snrDb = 0.0, c.stepDb = 20.0, c.level = 0.01; }, 0.4},
        {"10 dB fall 24 step -10 dB", [](ChannelOptions& c) { c.snrDb = 10.0, c.lowFallDb = 24.0, c.stepDb = -10.0; },
         0.5},
        {"10 dB carrier",
         [](ChannelOptions& c) { c.snrDb = 10.0, c.carrierHz = 1750.0, c.carrierDb = -10.0; }},
        {"10 dB carrier 1500",
         [](ChannelOptions& c) { c.snrDb = 10.0, c.carrierHz = 1500.0, c.carrierDb = -10.0; }},
        {"10 dB carrier 2100",
         [](ChannelOptions& c) { c.snrDb = 10.0, c.carrierHz = 2100.0, c.carrierDb = -10.0; }},
        // From 2,100 Hz, 1.5 Hz a minute (3 Hz over a Martin M1 picture).
        {"10 dB carrier drift",
         [](ChannelOptions& c) {
             c.snrDb = 10.0, c.carrierHz = 2100.0, c.carrierDb = -10.0, c.carrierDriftHzPerS = 0.025;
         }},
    };
    return list;
}

// Martin M1, Scottie S1, Robot 36, PD120.
constexpr int kModes[] = {44, 60, 8, 95};

struct Row {
    std::string mode, channel;
    double psnr = 0, ssim = 0, registration = 0, slant = 0, rtf = 0;
    // Per letter colour (black on white, white on blue) and kCapHeights.
    double accuracy[2][3] = {{0, 0, 0}, {0, 0, 0}};
    // How far the white letters 9 pixels high stand out of the blue ground
    // (luminance levels, bench::strokeContrast), and as sent.
    double contrast = 0, sentContrast = 0;
    bool decoded = false;
    bool haveBlue = true; // false: read from a table without the white-on-blue chart
    bool haveContrast = true; // false: read from a table without the contrast
};

double threadCpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

struct Decoded {
    Picture picture;
    bool finished = false;
    double cpu = 0.0, seconds = 0.0;
};

Decoded decode(const std::vector<int16_t>& audio, int rate) {
    Decoded d;
    sstv::DecoderStateMachine dec;
    const sstv::BitmapView view = d.picture.view();
    const double t0 = threadCpuSeconds();
    dec.newStream(rate, view);
    dec.setAutoSkew(true);
    for (size_t i = 0; i < audio.size(); i += 4096)
        dec.process(audio.data() + i, std::min<size_t>(4096, audio.size() - i), view);
    dec.endOfInput(view);
    d.cpu = threadCpuSeconds() - t0;
    d.seconds = static_cast<double>(audio.size()) / rate;
    d.finished = dec.status().state == SSTV_DECODE_FINISHED;
    return d;
}

// The transmission of `picture` as a receiver hears it through `c`.
std::vector<int16_t> heard(const sstv::ModeSpec& mode, const Picture& picture, const ChannelCase& c,
                           uint32_t seed, ChannelOptions& channel) {
    GeneratorOptions o;
    o.rate = 44100;
    o.silenceBefore = c.voxPreamble ? 0.0 : 1.0;
    o.noiseAfter = 1.0;
    o.noiseLevel = 0.0;
    o.seed = seed;
    channel = ChannelOptions{};
    channel.seed = seed;
    c.apply(channel);
    if (c.stepAt > 0.0) {
        // The header's leader starts after the silence; its stop bit ends
        // 0.91 s later.
        const double pictureStart = (c.voxPreamble ? 1.02 : o.silenceBefore) + 0.91;
        channel.stepSeconds = pictureStart + (mode.leadSyncMs + c.stepAt * mode.units * mode.unitMs) / 1000.0;
    }
    std::vector<int16_t> sent = sstv::test::generateIndependently(mode.visCode, picture.pixels, o);
    if (c.voxPreamble)
        sent = sstv::test::withVoxPreamble(sent, o.rate, o.amplitude);
    std::vector<int16_t> audio = sstv::test::receive(sent, o.rate, channel);
    if (c.silenceBefore > 0.0)
        audio.insert(audio.begin(), static_cast<size_t>(c.silenceBefore * channel.rate), int16_t{0});
    if (c.noiseBefore > 0.0) {
        ChannelOptions loud;
        loud.rate = channel.rate;
        loud.level = channel.level;
        loud.snrDb = 0.0;
        loud.seed = seed;
        const std::vector<int16_t> noise = sstv::test::receiverNoise(c.noiseBefore, loud);
        audio.insert(audio.begin(), noise.begin(), noise.end());
    }
    return audio;
}

// The noise the call signs are read through (--seeds adds others).
constexpr uint32_t kTextSeed = 4321;

// Sends the call-sign chart through the channel, reads every line of the
// decoded picture back and leaves the character accuracy per cap height;
// returns the decoded picture.
QImage readSigns(const sstv::ModeSpec& mode, const ChannelCase& channel, const bench::CallSignChart& signs,
                 bool lightOnDark, uint32_t seed, const QString& scratch, double (&accuracy)[3]) {
    Picture text;
    for (int y = 0; y < mode.height; ++y)
        for (int x = 0; x < mode.width; ++x)
            text.pixels[static_cast<size_t>(y) * sstv::test::kBitmapWidth + x] = signs.picture.pixel(x, y);
    ChannelOptions c;
    const std::vector<int16_t> textAudio = heard(mode, text, channel, seed, c);
    const Decoded got = decode(textAudio, c.rate);
    QImage image(mode.width, mode.height, QImage::Format_RGB32);
    for (int y = 0; y < mode.height; ++y)
        for (int x = 0; x < mode.width; ++x)
            image.setPixel(x, y, got.picture.at(x, y));
    double chars[3] = {0, 0, 0}, right[3] = {0, 0, 0};
    for (const bench::TextLine& line : signs.lines) {
        const size_t k = static_cast<size_t>(std::find(std::begin(bench::kCapHeights), std::end(bench::kCapHeights),
                                                       line.capHeight) -
                                             std::begin(bench::kCapHeights));
        const QString read = bench::readLine(
            image, line.box, QString(bench::kCallSignLetters) + bench::kCallSignDigits, scratch, lightOnDark);
        const double n = QString(line.text).remove(' ').size();
        chars[k] += n;
        right[k] += n * bench::characterAccuracy(line.text, read);
    }
    for (int k = 0; k < 3; ++k)
        accuracy[k] = chars[k] > 0 ? right[k] / chars[k] : 0.0;
    return image;
}

// `signs`: the call-sign charts, black on white and white on blue.
Row measure(const sstv::ModeSpec& mode, const ChannelCase& channel,
            const std::array<bench::CallSignChart, 2>& signs, int seeds, const QString& scratch) {
    Row row;
    row.mode = std::string(mode.name);
    row.channel = channel.name;
    const Picture sent = sstv::test::makeTestChart(mode.width, mode.height);
    const Picture carried = sstv::test::modeView(mode, sent);
    ChannelOptions c;
    const std::vector<int16_t> chartAudio = heard(mode, sent, channel, 1234, c);
    const Decoded chart = decode(chartAudio, c.rate);
    row.decoded = chart.finished;
    row.rtf = chart.cpu / chart.seconds;
    row.psnr = sstv::test::psnr(carried, chart.picture, mode.width, mode.height);
    row.ssim = bench::ssim(carried.pixels, chart.picture.pixels, mode.width, mode.height);
    // Line placement is read from grey bars 20 pixels wide: every row has
    // sharp edges, where the chart's smooth gradients leave the shift of a
    // band of rows to the noise (in strong noise, a pixel or two whatever
    // the placement).
    const Picture bars{sstv::test::greyBars(mode.width, mode.height)};
    const Picture barsCarried = sstv::test::modeView(mode, bars);
    const Decoded barsGot = decode(heard(mode, bars, channel, 5678, c), c.rate);
    constexpr int kBand = 16;
    for (int y = 0; y + kBand <= mode.height; y += kBand)
        row.registration = std::max(row.registration, std::fabs(bench::rowShift(barsCarried.pixels, barsGot.picture.pixels,
                                                                                mode.width, y, y + kBand, 12)));
    const int q = mode.height / 4;
    row.slant =
        bench::rowShift(barsCarried.pixels, barsGot.picture.pixels, mode.width, mode.height - q, mode.height, 12) -
        bench::rowShift(barsCarried.pixels, barsGot.picture.pixels, mode.width, 0, q, 12);

    const QImage image = readSigns(mode, channel, signs[0], false, kTextSeed, scratch, row.accuracy[0]);
    const QImage blueImage = readSigns(mode, channel, signs[1], true, kTextSeed, scratch, row.accuracy[1]);
    constexpr int kContrastCap = 9;
    const bench::StrokeContrast contrast = bench::strokeContrast(signs[1], bench::kWhiteOnBlue, blueImage, kContrastCap);
    row.sentContrast = contrast.sent;
    row.contrast = contrast.received;
    for (int i = 1; i < seeds; ++i)
        for (int colour = 0; colour < 2; ++colour) {
            double more[3];
            const QImage got = readSigns(mode, channel, signs[static_cast<size_t>(colour)], colour == 1,
                                         kTextSeed + 7919u * i, scratch, more);
            for (int k = 0; k < 3; ++k)
                row.accuracy[colour][k] += more[k];
            if (colour == 1)
                row.contrast += bench::strokeContrast(signs[1], bench::kWhiteOnBlue, got, kContrastCap).received;
        }
    for (auto& colour : row.accuracy)
        for (double& a : colour)
            a /= seeds;
    row.contrast /= seeds;
    if (qEnvironmentVariableIsSet("SSTV_QUALITY_PICTURES")) {
        const QString dir = qEnvironmentVariable("SSTV_QUALITY_PICTURES");
        const QString stem = dir + "/" + QString::fromStdString(row.mode + " " + row.channel).replace(' ', '_');
        image.save(stem + "-text.png");
        blueImage.save(stem + "-blue-text.png");
        QImage c(mode.width, mode.height, QImage::Format_RGB32);
        for (int y = 0; y < mode.height; ++y)
            for (int x = 0; x < mode.width; ++x)
                c.setPixel(x, y, chart.picture.at(x, y));
        c.save(stem + "-chart.png");
    }
    return row;
}

std::string key(const Row& r) {
    return r.mode + "\t" + r.channel;
}

std::map<std::string, Row> readTable(const QString& path) {
    std::map<std::string, Row> rows;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return rows;
    }
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList p = in.readLine().split('\t');
        if (p.size() < 11 || p[0] == "mode")
            continue;
        Row r;
        r.mode = p[0].toStdString(), r.channel = p[1].toStdString();
        r.psnr = p[2].toDouble(), r.ssim = p[3].toDouble(), r.registration = p[4].toDouble();
        r.slant = p[5].toDouble();
        for (int k = 0; k < 3; ++k)
            r.accuracy[0][k] = p[6 + k].toDouble();
        r.rtf = p[9].toDouble();
        r.decoded = p[10] == "1";
        // Tables written before the white-on-blue chart end here.
        for (int k = 0; k < 3 && p.size() >= 14; ++k)
            r.accuracy[1][k] = p[11 + k].toDouble();
        r.haveBlue = p.size() >= 14;
        r.haveContrast = p.size() >= 15;
        if (r.haveContrast)
            r.contrast = p[14].toDouble();
        rows[key(r)] = r;
    }
    return rows;
}

void writeTable(const QString& path, const std::vector<Row>& rows) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return;
    }
    QTextStream out(&f);
    out << "mode\tchannel\tpsnr\tssim\treg\tslant\tacc16\tacc12\tacc9\trtf\tdecoded\tblue16\tblue12\tblue9\tcontrast9\n";
    for (const Row& r : rows) {
        out << QString::fromStdString(r.mode) << '\t' << r.channel.c_str() << '\t' << QString::number(r.psnr, 'f', 2)
            << '\t' << QString::number(r.ssim, 'f', 4) << '\t' << QString::number(r.registration, 'f', 2) << '\t'
            << QString::number(r.slant, 'f', 2);
        for (int k = 0; k < 3; ++k)
            out << '\t' << QString::number(r.accuracy[0][k], 'f', 3);
        out << '\t' << QString::number(r.rtf, 'f', 4) << '\t' << (r.decoded ? 1 : 0);
        for (int k = 0; k < 3; ++k)
            out << '\t' << QString::number(r.accuracy[1][k], 'f', 3);
        out << '\t' << QString::number(r.contrast, 'f', 1) << '\n';
    }
}

void printTable(const std::vector<Row>& rows, const std::map<std::string, Row>& before) {
    const bool cmp = !before.empty();
    // OCR: black on white; W/B: white on blue.
    // W/B contrast: the white letters 9 pixels high against the blue ground
    // (luminance levels; the chart as sent says how many it holds).
    std::string sentBy;
    for (const Row& r : rows)
        if (sentBy.find(r.mode) == std::string::npos)
            sentBy += (sentBy.empty() ? "" : ", ") + r.mode + " " + std::to_string(std::lround(r.sentContrast));
    if (!rows.empty())
        std::printf("W/B contrast: white letters 9 px high against the blue ground, luminance levels (sent: %s)\n",
                    sentBy.c_str());
    std::printf("%-11s %-15s %15s %15s %11s %11s %11s %11s %11s %11s %11s %11s %13s %17s\n", "mode", "channel",
                "PSNR dB", "SSIM", "reg px", "slant px", "OCR 16px", "OCR 12px", "OCR 9px", "W/B 16px", "W/B 12px",
                "W/B 9px", "W/B contrast", "decode RTF");
    auto cell = [&](double now, double old, bool have, const char* fmt, int width) {
        char a[32], b[32], out[80];
        std::snprintf(a, sizeof a, fmt, now);
        if (cmp && have) {
            std::snprintf(b, sizeof b, fmt, old);
            std::snprintf(out, sizeof out, "%s (%s)", a, b);
        } else {
            std::snprintf(out, sizeof out, "%s", a);
        }
        std::printf(" %*s", width, out);
    };
    std::string last;
    for (const Row& r : rows) {
        if (r.mode != last && !last.empty())
            std::printf("\n");
        last = r.mode;
        const auto it = before.find(key(r));
        const bool have = it != before.end();
        const Row o = have ? it->second : Row{};
        std::printf("%-11s %-15s", r.mode.c_str(), r.channel.c_str());
        cell(r.psnr, o.psnr, have, "%.2f", 15);
        cell(r.ssim, o.ssim, have, "%.3f", 15);
        cell(r.registration, o.registration, have, "%.1f", 11);
        cell(r.slant, o.slant, have, "%.1f", 11);
        for (int colour = 0; colour < 2; ++colour)
            for (int k = 0; k < 3; ++k)
                cell(100.0 * r.accuracy[colour][k], 100.0 * o.accuracy[colour][k], have && (colour == 0 || o.haveBlue),
                     "%.0f%%", 11);
        cell(r.contrast, o.contrast, have && o.haveContrast, "%.0f", 13);
        cell(r.rtf, o.rtf, have, "%.4f", 17);
        std::printf("%s\n", r.decoded ? "" : "  (no picture)");
    }
}

// The yellow-green of a capture through a receiver that peaks at the
// leader: luminance near 2,125 Hz, where that receiver is 22 dB down, the
// colour differences near 1,825 and 1,525 Hz.
constexpr uint32_t kFieldRgb = 0xAAFA00u;

// The field in Robot 36 through every channel with a shaped response (and
// the flat one beside them): the colour decoded against the colour the
// mode carries, and the worst channel's distance in levels.
void printColourField(const QString& channelFilter) {
    const sstv::ModeSpec& mode = sstv::modeTable()[static_cast<size_t>(sstv::modeIndexForVis(8))];
    Picture sent;
    for (int y = 0; y < mode.height; ++y)
        for (int x = 0; x < mode.width; ++x)
            sent.pixels[static_cast<size_t>(y) * sstv::test::kBitmapWidth + x] = 0xFF000000u | kFieldRgb;
    const Picture carried = sstv::test::modeView(mode, sent);
    const int shifts[] = {16, 8, 0};
    double want[3];
    for (int k = 0; k < 3; ++k)
        want[k] = sstv::test::channelMean(carried, mode, shifts[k]);
    std::printf("\nColour field, Robot 36: RGB %.0f %.0f %.0f as the mode carries it\n", want[0], want[1],
                want[2]);
    std::printf("%-26s %17s %13s\n", "channel", "decoded R G B", "worst diff");
    for (const ChannelCase& c : channels()) {
        const QString name(c.name);
        if (!name.contains(channelFilter) ||
            !(name == "20 dB" || name.contains("peak") || name.contains("dip") || name.contains("VOX") ||
              name.contains("droop") || name.contains("capture")))
            continue;
        ChannelOptions options;
        const Decoded got = decode(heard(mode, sent, c, 1234, options), options.rate);
        double worst = 0.0, mean[3];
        for (int k = 0; k < 3; ++k) {
            mean[k] = sstv::test::channelMean(got.picture, mode, shifts[k]);
            worst = std::max(worst, std::fabs(mean[k] - want[k]));
        }
        std::printf("%-26s %5.0f %5.0f %5.0f %13.1f%s\n", c.name, mean[0], mean[1], mean[2], worst,
                    got.finished ? "" : "  (no picture)");
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString modeFilter, channelFilter, writePath, baselinePath;
    int seeds = 1;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--mode")
            modeFilter = args[i + 1];
        else if (args[i] == "--channel")
            channelFilter = args[i + 1];
        else if (args[i] == "--seeds" && args[i + 1].toInt() >= 1)
            seeds = args[i + 1].toInt();
        else if (args[i] == "--write")
            writePath = args[i + 1];
        else if (args[i] == "--baseline")
            baselinePath = args[i + 1];
        else {
            std::fprintf(stderr,
                         "usage: sstv-quality [--mode TEXT] [--channel TEXT] [--seeds N] [--write FILE] "
                         "[--baseline FILE]\n");
            return 64;
        }
    }
    if (args.size() % 2 == 0) {
        std::fprintf(stderr, "usage: sstv-quality [--mode TEXT] [--channel TEXT] [--seeds N] [--write FILE] "
                             "[--baseline FILE]\n");
        return 64;
    }
    if (!bench::textReaderAvailable()) {
        std::fprintf(stderr, "tesseract-ocr is not installed (tools/install-deps.sh installs it)\n");
        return 1;
    }
    struct Job {
        const sstv::ModeSpec* mode;
        const ChannelCase* channel;
    };
    std::vector<Job> jobs;
    std::map<const sstv::ModeSpec*, std::array<bench::CallSignChart, 2>> signs;
    for (const int vis : kModes) {
        const sstv::ModeSpec& mode = sstv::modeTable()[static_cast<size_t>(sstv::modeIndexForVis(vis))];
        if (!QString::fromUtf8(mode.name.data(), static_cast<int>(mode.name.size())).contains(modeFilter))
            continue;
        // Drawn here: text is painted on the main thread only.
        signs[&mode] = {bench::makeCallSignChart(mode.width, mode.height, bench::kBlackOnWhite),
                        bench::makeCallSignChart(mode.width, mode.height, bench::kWhiteOnBlue)};
        for (const ChannelCase& c : channels())
            if (QString(c.name).contains(channelFilter))
                jobs.push_back({&mode, &c});
    }
    QTemporaryDir scratch;
    std::vector<Row> rows(jobs.size());
    std::atomic<size_t> next{0};
    auto work = [&](int worker) {
        const QString file = scratch.filePath(QString("line-%1.png").arg(worker));
        for (size_t i; (i = next++) < jobs.size();)
            rows[i] = measure(*jobs[i].mode, *jobs[i].channel, signs.at(jobs[i].mode), seeds, file);
    };
    // Half the machine: the decodes' CPU time is measured per thread.
    const int workers = std::max(1u, std::thread::hardware_concurrency() / 2);
    std::vector<std::thread> pool;
    for (int w = 0; w < workers; ++w)
        pool.emplace_back(work, w);
    for (std::thread& t : pool)
        t.join();
    printTable(rows, baselinePath.isEmpty() ? std::map<std::string, Row>{} : readTable(baselinePath));
    if (QString("Robot 36").contains(modeFilter))
        printColourField(channelFilter);
    if (!writePath.isEmpty())
        writeTable(writePath, rows);
    return 0;
}
