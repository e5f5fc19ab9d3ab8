// The streaming SSTV decoder: every input (audio file blocks, sound card,
// UDP stream) feeds it blocks of 16-bit samples. It demodulates them, listens
// for VIS headers, receives pictures into the receive bitmap and keeps the
// decode state the program polls.
//
// Decode states (SstvDecodeState in sstvengine.h): IDLE at creation;
// WAITING_FOR_VIS while listening for a header; STARTING when a picture
// starts (a taken VIS header, a manual start); RECEIVING from its first
// complete line; FINISHED when it is complete (the bitmap holds the final
// picture); NOISE_ABORT when the noise check abandons it (setNoiseRejection).
// FINISHED and NOISE_ABORT hold until setState(SSTV_DECODE_IDLE); from idle
// the decoder returns to WAITING_FOR_VIS with the next input while it
// listens. stop() during a picture gives IMAGE_DONE, which returns to
// WAITING_FOR_VIS / IDLE after a second more of input.
//
// Headers: one whose code names no mode is dropped unreported; one of a mode
// not to decode (setDontDecode) is reported as ignored (code + 1). A header
// heard while a picture is received counts only once the picture's own sync
// pulses are found to have stopped after it (a new transmission); while they
// go on, the "header" was picture content.
//
// Results depend only on the samples, never on how they are split into
// blocks: all decisions are taken per demodulated sample.
//
// Not thread-safe: the engine calls it under its lock. No call allocates per
// sample; a picture reserves its frequency track once when it starts.
#pragma once

#include "modem/BitmapView.h"
#include "modem/CarrierCanceller.h"
#include "modem/DecodeStatus.h"
#include "modem/FmDemodulator.h"
#include "modem/FrequencyTrack.h"
#include "modem/PictureReceiver.h"
#include "modem/VisDetector.h"

#include <optional>
#include <vector>

namespace sstv {

class DecoderStateMachine {
public:
    DecoderStateMachine();

    // Starts a new stream of samples at `rate` Hz (8,000 to 96,000): the
    // filters forget the old stream, and a picture in progress ends as at
    // the end of the input.
    void newStream(int rate, const BitmapView& bitmap);
    int inputRate() const { return demod_.inputRate(); }

    void process(const int16_t* samples, size_t count, const BitmapView& bitmap);
    // The input has ended: a picture in progress is finished with the lines
    // that arrived (state 5), or dropped when fewer than kLeastRowsAtEnd
    // did, the rows it drew given back what they held before it.
    void endOfInput(const BitmapView& bitmap);
    // A picture cut short by its input's end with fewer rows than this
    // shows nothing of use, and is what a header falsely heard in a
    // transmission's tail gives (the tones senders append after a picture
    // can form one a few seconds before a recording ends): it is no picture.
    static constexpr int kLeastRowsAtEnd = 16;

    // Controls (the engine's entries).
    void startManual(int modeIndex);
    void stop();
    void changeMode(int modeIndex);
    void setState(int state);
    void setAutoMode(bool on) { autoMode_ = on; }
    void setAutoReceive(bool on);
    void setDecoding(bool on);
    void setSkew(double skew);
    void setOffsetMs(double ms);
    void setThreshold(int threshold);
    void setAutoSkew(bool on);
    void setAutoOffset(bool on) { status_.autoOffsetOn = on ? 1 : 0; }
    void setGreyscale(bool on) { greyscale_ = on; }
    // Adaptive filtering: pictures that start from now on get the stronger
    // noise reduction (PictureNoiseFilter::strong()).
    void setAdaptiveFiltering(bool on) { adaptive_ = on; }
    // Noise abort: when the first percentToCheck percent of a picture's
    // lines have arrived (0 or less: never; above 100: all of them), a
    // picture whose noise figure over them exceeds noiseToAbort is
    // abandoned in state 6. noiseThreshold (held to 1..255; 64 by default)
    // sets the figure's scale for pictures that start from now on: the
    // figure is 0.5 at a signal-to-noise ratio of noiseThreshold / 64 in a
    // 3 kHz band (0 dB at 64; a higher value calls a signal noisy sooner).
    void setNoiseRejection(double noiseToAbort, double percentToCheck, int64_t noiseThreshold);
    void setDontDecode(std::vector<int> codes) { dontDecode_ = std::move(codes); }
    void acknowledgeNewImage() { status_.startNewImage = 0; }

    const DecodeStatus& status() const;
    bool receiving() const { return picture_.has_value(); }

private:
    void onSample(int64_t j, const DemodSample& s, const BitmapView& bitmap);
    void onHeader(const VisHeader& h);
    void actOnHeader(const VisHeader& h, int modeIndex);
    void settlePendingHeader();
    // The receiver's audio response as a header shows it (0 dB: left
    // alone), and the header's signal-to-noise ratio once it is undone.
    struct Tilt {
        double db = 0.0;
        double snr = 0.0;
        // The receiver's noise heard before the header (empty when too
        // little of it was held).
        NoiseShape noise;
        // A response that is no tilt, as the noise heard during the header
        // shows it, for the band to undo instead (empty: none).
        NoiseShape response;
    };
    Tilt headerTilt(const VisHeader& h) const;
    void startPicture(int modeIndex, double anchor, bool anchorKnown, double freqOffset, double snr,
                      const Tilt& tilt);
    // Sets the demodulator's band for the level the picture's units show
    // lately, when it has moved from the one the band was set for.
    void followLevel();
    void finishPicture(const BitmapView& bitmap);
    void abandonPicture(uint32_t nextState);
    // The bitmap's top rows as a picture found them, kept until it has
    // drawn kLeastRowsAtEnd rows, and put back where it is dropped at the
    // input's end.
    void keepRowsBefore(const BitmapView& bitmap);
    void restoreRowsBefore(const BitmapView& bitmap) const;
    bool tooNoisy() const;
    // The demodulator's band (FmDemodulator::setBand), with the carrier
    // followed scaled by the band's new gain at its frequency.
    void setBand(double lowHz, double highHz, double tiltDb = 0.0, double pivotHz = 1900.0);
    void setListeningBand() {
        demod_.setResponse({});
        setBand(FmDemodulator::kListeningLowHz, FmDemodulator::kListeningHighHz);
        listeningFrom_ = next_;
    }
    bool listening() const { return decoding_ && autoReceive_; }
    uint32_t restingState() const { return listening() ? SSTV_DECODE_WAITING_FOR_VIS : SSTV_DECODE_IDLE; }

    FmDemodulator demod_;
    CarrierCanceller canceller_;
    VisDetector vis_;
    FrequencyTrack track_;
    std::vector<float> decimated_; // the input at the demodulator's internal rate
    int64_t next_ = 0;             // track index of the next demodulated sample
    int64_t listeningFrom_ = 0;    // the first sample the listening band made since it was set
    int64_t streamStart_ = 0;      // track index of the stream's first output
    int64_t inputCount_ = 0;       // input samples of this stream so far
    std::optional<PictureReceiver> picture_;
    // A header heard while a picture is received, held until the picture's
    // own sync pulses show whether it goes on (then the "header" was picture
    // content) or has stopped (a new transmission).
    std::optional<VisHeader> pendingHeader_;
    PictureNoiseFilter pictureFilter_; // the pictures' pixel sums, reused
    // keepRowsBefore's rows (row after row, every pixel), and whether the
    // picture in progress has kept them.
    std::vector<uint32_t> rowsBefore_;
    bool rowsKept_ = false;

    bool autoMode_ = true;
    bool autoReceive_ = true;
    bool decoding_ = true;
    bool greyscale_ = false;
    bool adaptive_ = false;
    double noiseToAbort_ = 1.0;
    double percentToCheck_ = 0.0;
    int noiseThreshold_ = 64;
    int currentMode_ = 0;
    int64_t holdUntil_ = -1;
    std::vector<int> dontDecode_;
    // The receiver's response the picture's band undoes, about this tone.
    double pictureTiltDb_ = 0.0, picturePivotHz_ = 1900.0;
    mutable DecodeStatus status_;
};

} // namespace sstv
