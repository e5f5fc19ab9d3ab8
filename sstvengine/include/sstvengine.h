/*
 * sstvengine.h - the C boundary of the SSTV signal engine.
 *
 * The station program never links this library: it resolves each entry by
 * name at the moment of the call (see engine/EngineLibrary). Everything that
 * crosses this boundary is a plain C type:
 *   - integers are 64-bit signed, except GetSstvModeInfo's 32-bit index;
 *   - reals are doubles; flags are 1 or 0;
 *   - memory blocks belong to the caller, who keeps them only for the call
 *     unless an entry says otherwise, so the engine copies what it keeps
 *     (the one block the engine hands out, SstvDecodeBlockBuffer's, is the
 *     engine's own);
 *   - paths are NUL-terminated native (UTF-8) strings.
 * Records are little-endian with the layouts given below.
 *
 * All calls come from one thread (the program's main thread). The engine runs
 * threads of its own between CreateSstvBackgroundThread and QuitSstvStuff;
 * every entry is safe to call before, between and after those two.
 */
#ifndef SSTVENGINE_H
#define SSTVENGINE_H

#include <stdint.h>

#if defined(_WIN32)
#define SSTV_API __declspec(dllexport)
#else
#define SSTV_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Sizes of the caller-owned blocks. */
#define SSTV_STATUS_BLOCK_BYTES 2048
#define SSTV_MODE_BLOCK_BYTES 2048
#define SSTV_DEVICE_BLOCK_BYTES 1024
#define SSTV_DEVICE_NAME_BYTES 1024
#define SSTV_SOUND_REPORT_BLOCK_BYTES 1024
#define SSTV_MP3_DESCRIPTOR_BYTES 10000
#define SSTV_SPECTRUM_MAX_COLUMNS 4096 /* 32,768-byte buffer of doubles */
#define SSTV_BITMAP_WIDTH 1024
#define SSTV_BITMAP_HEIGHT 768
#define SSTV_TX_SAMPLE_RATE 44100

/* ---- Lifecycle ---------------------------------------------------------- */

/* Starts the engine's worker threads (decoder, audio). A second call while
 * they run does nothing. The sound side (devices, streams, transmit queue)
 * comes up at the first call that needs it. */
SSTV_API void CreateSstvBackgroundThread(void);

/* Stops every thread, sound stream and listener, drops queued transmit
 * sound and the sounds kept for MP3 descriptors, and forgets the bitmaps.
 * Later calls are harmless: they act on a stopped engine (a sound call
 * brings the sound side up afresh, with the device list read again). */
SSTV_API void QuitSstvStuff(void);

/* ---- Records ------------------------------------------------------------ */

/* Byte offsets of the status record's fields: little-endian u32 unless
 * marked double (IEEE 754, little-endian). The engine writes, and the
 * program and the tests read, every field through these names. */
enum SstvStatusField {
    SSTV_STATUS_NUM_LINES_RECEIVED = 0,
    SSTV_STATUS_VIS_CODE = 4,
    SSTV_STATUS_MODE_INDEX = 8,
    SSTV_STATUS_DECODE_STATE = 12,
    SSTV_STATUS_REQUIRED_THRESHOLD = 16,
    SSTV_STATUS_MIN_DETECTED_STD_DEV = 20,
    SSTV_STATUS_MIN_DISPLAY_STD = 24,
    /* The sound report's SSTV_SOUND_INPUT_BREAKS, here too: a station that
     * only listens counts a picture's breaks from the status it polls anyway,
     * without fetching the sound report, which opens a sleeping output
     * device. */
    SSTV_STATUS_SOUND_INPUT_BREAKS = 28,
    SSTV_STATUS_SKEW = 32,             /* double */
    SSTV_STATUS_OFFSET_MS = 40,        /* double */
    SSTV_STATUS_USED_FREQ_OFFSET = 48, /* double, Hz */
    SSTV_STATUS_AUTO_SKEW_ON = 56,
    SSTV_STATUS_NUM_VIS_MODES = 60,
    SSTV_STATUS_START_NEW_IMAGE = 64,
    SSTV_STATUS_AUTO_SKEW_VALUE = 72,     /* double */
    SSTV_STATUS_DID_IGNORE_VIS_MODE = 80, /* VIS code + 1 */
    SSTV_STATUS_DECODE_BLOCK_LENGTH = 84,
    SSTV_STATUS_DECODE_BLOCK_IN_PTR = 88,
    SSTV_STATUS_SOUND_OUTPUT_INDEX_SINCE_IMAGE_START = 92,
    SSTV_STATUS_SOUND_OUTPUT_IS_DONE = 96,
    SSTV_STATUS_AUTO_OFFSET_ON = 100,
    SSTV_STATUS_AUTO_OFFSET_VALUE = 104, /* double, ms */
    SSTV_STATUS_FIGURE_OF_MERIT = 112,   /* double */
    /* 1 while the chosen sound input delivers no sound (its stream ended,
     * or nothing came for a few seconds: the device or its sound server
     * went away) and the engine opens it again every few seconds; 0 once
     * sound comes again, while no input is chosen, and while the UDP
     * stream is decoded. */
    SSTV_STATUS_SOUND_INPUT_LOST = 120
};

/* The values of the status record's decode state (SSTV_STATUS_DECODE_STATE).
 * GetSstvStatus says when each is entered and left. */
enum SstvDecodeState {
    SSTV_DECODE_WAITING_FOR_VIS = 0, /* listening for a VIS header */
    SSTV_DECODE_RECEIVING = 1,       /* picture lines arriving */
    SSTV_DECODE_IDLE = 2,            /* not listening, or just set idle */
    SSTV_DECODE_IMAGE_DONE = 3,      /* stopped before its end; its lines stay */
    SSTV_DECODE_STARTING = 4,        /* started, its first line not complete */
    SSTV_DECODE_FINISHED = 5,        /* complete; held until set idle */
    SSTV_DECODE_NOISE_ABORT = 6      /* abandoned for noise; held until set idle */
};

/* Fills a 2048-byte status block with one consistent snapshot taken under the
 * engine's lock, its fields at the offsets above (numLinesReceived at
 * SSTV_STATUS_NUM_LINES_RECEIVED and so on). Other bytes are zero. NULL is
 * ignored.
 *
 * Decode states: IDLE at start, while paused or with automatic start off,
 * and right after SetSstvDecodeState(SSTV_DECODE_IDLE); WAITING_FOR_VIS
 * while listening for a VIS header; STARTING once a picture has started
 * (header or manual start); RECEIVING while lines arrive; FINISHED when the
 * picture is complete; NOISE_ABORT when it was abandoned for noise;
 * IMAGE_DONE when StopSstvDecode stopped it (back to WAITING_FOR_VIS or IDLE
 * after a second of input). FINISHED and NOISE_ABORT hold until
 * SetSstvDecodeState(SSTV_DECODE_IDLE); while they hold, a new header starts
 * nothing and an audio file's decoding waits (at most a second) for the
 * program.
 * requiredThreshold, minDetectedStdDev (the last header taken) and
 * minDisplayStd (the best header-shaped signal of the last second; 9999 when
 * none) are on the threshold scale of SetSstvThreshold.
 * figureOfMerit: the noise figure of the picture being received (so far) or
 * last received; lower is cleaner: the mean over its lines of
 * N / (N + S x 64 / noiseThreshold), S and N the signal and noise power
 * measured inside each line's sync pulse, N taken in a 3 kHz band. So 0 for
 * a clean signal, 0.5 at 0 dB signal-to-noise ratio (with the default
 * noiseThreshold 64), about 0.01 at 20 dB, 0.09 at 10 dB, 0.67 at -3 dB, and
 * near 1 where only noise is left (a line whose pulse is gone counts as
 * noise). usedFreqOffset: the tuning offset measured from the VIS header, in
 * Hz, applied to the whole picture (up to +/-250 Hz). autoSkewValue: with
 * automatic skew on, the sample-clock ratio learnt from the sync pulses (the
 * skew in force times the measured over the nominal line period); otherwise
 * the skew in force. autoOffsetValue: the pixel offset in ms the picture is
 * decoded with: every line is aligned to its own sync pulse, so that is the
 * offset in force (SetSstvOffset). autoSkewOn / autoOffsetOn echo the
 * switches.
 * soundOutputIndexSinceImageStart: samples (at 44,100 per second) played
 * from the queue since the last SstvStartTransmit without a buffer, counted
 * from the first sample of its lead-in; 0 right after that call; idle
 * silence is not counted. soundOutputIsDone: 1 once everything queued by
 * the last start or CW call has played, that is reached the air by the
 * output device's own word on what it still holds (or SstvStopTransmit),
 * so a transmitter unkeyed at 1 cuts none of it; 0 while
 * anything is still to play and before anything was ever queued; a start
 * or a CW call sets it to 0 before it returns. Each poll also frees the
 * transmit sound that has played. */
SSTV_API void GetSstvStatus(void *statusBlock);

/* Byte offsets of the mode record's fields, little-endian. */
enum SstvModeField {
    SSTV_MODE_VIS_CODE = 0,         /* u32 */
    SSTV_MODE_NUM_LINES = 4,        /* u32 */
    SSTV_MODE_LINE_TIME_MS = 8,     /* double */
    SSTV_MODE_PIXELS_PER_LINE = 16, /* u32 */
    SSTV_MODE_NAME = 20             /* NUL-terminated UTF-8 */
};

/* Fills a 2048-byte mode block for mode `index` (a position in the mode list),
 * its fields at the offsets above. Returns 1, or 0 (block untouched) for an
 * index out of range or NULL. */
SSTV_API int64_t GetSstvModeInfo(int32_t index, void *modeBlock);

/* Acknowledges a new image: clears startNewImage. */
SSTV_API void ResetStartNewImage(void);

/* ---- Level and spectrum ------------------------------------------------- */

/* The current input level, 0 to 32767 (peak of the last ~100 ms of its
 * samples), of the source the decoder takes (the sound input, or the UDP
 * stream while streaming); 0 when nothing has arrived for a quarter of a
 * second, except that sound that arrived since the previous call is shown
 * however late this call comes. */
SSTV_API int64_t GetCurrentInputVolume(void);

/* Writes `columns` input levels in dB (doubles) into `out`, column 0 at
 * lowHz and the columns evenly spread up to highHz, each clamped to
 * [minDb, maxDb]. A level is the strongest FFT bin of the column's band in
 * the newest 4,096 samples of the source the decoder takes, in dB relative
 * to a full-scale sine. At most SSTV_SPECTRUM_MAX_COLUMNS are written;
 * returns the number written (0, writing nothing, for NULL, columns <= 0,
 * lowHz < 0 or highHz <= lowHz). Writes only during the call. */
SSTV_API int64_t GetSstvSpectrum(int64_t columns, int64_t lowHz, int64_t highHz, int64_t minDb,
                                 int64_t maxDb, double *out);

/* ---- Sound devices ------------------------------------------------------ */

/* Enumerates the sound devices once per run (later calls return the same
 * list, so a menu row keeps meaning the same device). Returns the count: 0
 * when no sound system answers, in which case the engine runs a silent
 * output on a real-time clock so that transmissions still come to their
 * end. */
SSTV_API int64_t BuildSoundDeviceList(void);

/* Byte offsets of the device record's fields, little-endian u32 each. */
enum SstvDeviceField {
    SSTV_DEVICE_ID = 0, /* = the index */
    SSTV_DEVICE_NUM_INPUT_CHANNELS = 4,
    SSTV_DEVICE_NUM_OUTPUT_CHANNELS = 8,
    /* the device's row among the input devices, 0xFFFFFFFF without input */
    SSTV_DEVICE_INPUT_ID = 12,
    /* likewise among the outputs */
    SSTV_DEVICE_OUTPUT_ID = 16,
    /* 1 for inputs: SetInputGain applies */
    SSTV_DEVICE_VARIABLE_GAIN = 20
};

/* Fills a 1024-byte device block (the fields above, other bytes zero) and a
 * 1024-byte name block for device `index`: the name NUL-terminated, cut to
 * at most 1,023 bytes at a UTF-8 character boundary.
 * Returns 1, or 0 (blocks untouched) for an index out of range or a NULL
 * block. */
SSTV_API int64_t GetSoundDeviceInfo(int64_t index, void *deviceBlock, void *nameBlock);

/* Opens input device `inputRow` (a row among the devices with input
 * channels) at the device's own rate and feeds it to the decoder, which
 * starts a new stream (a picture in progress ends with the lines it has).
 * A row naming no device leaves the sound input stopped. A device that
 * fails to open, or that stops delivering later, stays chosen: the status
 * poll (GetSstvStatus) opens it again every few seconds until sound comes
 * from it, and says so meanwhile (SSTV_STATUS_SOUND_INPUT_LOST). While an audio-file block is being decoded (SstvDecodeBlock)
 * the live sound that arrives is discarded, so the two never mix into one
 * picture; live decoding resumes after the block as a new stream. */
SSTV_API void StartSoundInput(int64_t inputRow);
SSTV_API void StopSoundInput(void);

/* 0: decode from the sound input; above 0: decode the UDP audio stream
 * (receiver + 1) arriving at `rate` Hz (8,000 to 96,000 is decoded; a rate
 * outside 8,000 to 192,000 keeps the last good one, at first 48,000). What
 * either source buffered before the switch is not decoded. */
SSTV_API void SetAudioStreamingStatus(int64_t receiverPlusOne, int64_t rate);

/* Input gain 0.0 to 1.0 (clamped; not a number is ignored) for input row
 * `inputRow`, kept per row (1.0 until set); other rows are ignored. */
SSTV_API void SetInputGain(int64_t inputRow, double gain);

/* Opens output device `outputRow` (a row among the devices with output
 * channels) at `volume` 0.0 to 1.0, at 44,100 Hz when the device takes it,
 * else at its own rate (resampled). Volumes are clamped; not a number is
 * ignored. A row naming no device leaves the output as it was. While no
 * output device is open (none started, it failed to open, or its stream
 * stopped by itself) the transmit queue plays on a silent clock in real
 * time, so a transmission still ends and soundOutputIsDone turns 1; the
 * sound report (GetSstvSoundReport) says so and why. */
SSTV_API void StartSoundOutput(int64_t outputRow, double volume);
SSTV_API void StopSoundOutput(void);
SSTV_API void setSoundOutputVolume(double volume);

/* Byte offsets of the sound report's fields: little-endian u32, except the
 * text. */
enum SstvSoundReportField {
    /* 1 while no output device plays what is queued (none chosen, none
     * listed, it failed to open, or its stream stopped by itself), so a
     * transmission would only play on the silent clock; 0 while one does. */
    SSTV_SOUND_OUTPUT_UNUSABLE = 0,
    /* Breaks in the sound output while queued sound played (picture, pause,
     * CW or tone): each time the device ran out of samples and a gap went
     * out. One stall is one break, however often the device reports it
     * before it plays on. Idle silence is not counted. A running count from
     * the moment the sound side came up; it wraps at 2^32. */
    SSTV_SOUND_OUTPUT_BREAKS = 4,
    /* Breaks in the sound input: each time received sound was lost because
     * the device or the decoder did not keep up. Counted the same way. */
    SSTV_SOUND_INPUT_BREAKS = 8,
    /* 1 while a break in sound that has already played may still be found:
     * the output watches the device's timing, which shows a short gap some
     * seconds after it went out, for up to 6 s after the end of the
     * queued sound reached the air. Read SSTV_SOUND_OUTPUT_BREAKS once this
     * is 0 to have every break of a sound that has ended. 0 while no output
     * device plays, and for devices whose timing is not watched. */
    SSTV_SOUND_OUTPUT_JUDGING = 12,
    /* Why no output device plays, NUL-terminated UTF-8 (cut at a character
     * boundary to fit the block); empty while one does. */
    SSTV_SOUND_OUTPUT_PROBLEM = 16
};

/* Fills a 1024-byte sound report block (the fields above, other bytes zero).
 * The program asks before it keys the transmitter, and takes the two counts
 * at the start and the end of a transmission or a picture: their difference
 * is the breaks in between. NULL is ignored. */
SSTV_API void GetSstvSoundReport(void *reportBlock);

/* ---- Decode control ----------------------------------------------------- */

/* Starts a picture at once in mode `mode` (manual start). */
SSTV_API void StartSstvDecode(int64_t mode);
/* Aborts the picture being received; the decoder waits for a VIS again.
 * An audio file being decoded (SstvDecodeBlock, SstvDecodeBlockBegin) ends
 * with it: what the engine holds of it and has not decoded is dropped, and
 * live decoding resumes. */
SSTV_API void StopSstvDecode(void);
/* Sets the current mode for receiving and transmitting. A picture being
 * received is not restarted. Out-of-range modes are ignored. */
SSTV_API void ChangeSstvMode(int64_t mode);
/* The program only ever sets SSTV_DECODE_IDLE, after SSTV_DECODE_FINISHED and
 * SSTV_DECODE_NOISE_ABORT; it takes effect within the call. */
SSTV_API void SetSstvDecodeState(int64_t state);
/* 1: the mode follows the VIS code heard; 0: pictures use the current mode. */
SSTV_API void SstvAutoMode(int64_t on);
/* 1: a VIS code starts a picture; 0: only a manual start does. */
SSTV_API void SstvAutoReceive(int64_t on);
/* 1: decoding runs; 0: paused (input is discarded). */
SSTV_API void SstvDecodingMode(int64_t on);

/* ---- Tuning ------------------------------------------------------------- */

/* Sample-clock ratio of the input, near 1.0 (1.0 = no correction): the
 * decoder takes a nominal second to last rate x skew samples. Values outside
 * 0.9 to 1.1 and non-finite ones are refused. A picture being received
 * takes the new value for its remaining lines. */
SSTV_API void SetSstvSkew(double skew);
/* Timing offset of the pixels in milliseconds: positive samples each line
 * later (the picture moves left). Lines stay aligned to their sync pulses;
 * the offset shifts the picture against them. Non-finite values are refused,
 * others clamped to +/-1,000,000 ms. */
SSTV_API void SetSstvOffset(double offsetMs);
/* VIS detection threshold on the engine's scale 0..3000 (clamped): a header
 * is taken when its quality is at or above it, so a higher threshold is
 * stricter. Quality = 3000 - min(3000, 1.25 x rms), rms in Hz combining the
 * frequency jitter the header's measured signal-to-noise ratio gives
 * (400 / sqrt(SNR), the ratio in a 3 kHz band) and the deviation
 * of its tones from the nominal ones: a clean header scores near 3000, one
 * at 10 dB SNR about 2840, at 0 dB 2500, at -3 dB 2290, at -6 dB 2000, at
 * -8 dB 1740, at -10 dB 1420; noise alone never forms a header. The program
 * sends 3000 minus the user's value (its default 1500 takes headers down to
 * about -9 dB). */
SSTV_API void SetSstvThreshold(int64_t threshold);
/* 1: the clock error is learnt from the sync pulses as the picture arrives
 * (up to +/-3,000 ppm), and the lines on screen are redrawn whenever the
 * estimate has moved by a quarter of a pixel, so the picture in progress and
 * the finished one are straight. 0: the line period follows the skew in
 * force alone. */
SSTV_API void SetSstvAutoSkew(int64_t on);
/* Echoed in the status (autoOffsetOn); lines are always aligned to their own
 * sync pulses. */
SSTV_API void SetSstvAutoOffset(int64_t on);

/* ---- Noise and filtering ------------------------------------------------ */

/* The decoder always adapts to the noise it measures (the VIS header's
 * signal-to-noise ratio sets the band filter's width and the span over which
 * frequency is measured; the pixel noise measured between neighbouring lines
 * sets how much the picture is smoothed). 1: pictures that start from now on
 * are smoothed harder still: about 60 % of the noise left, paid with fine
 * detail. For weak signals. */
SSTV_API void SstvSetAdaptiveFiltering(int64_t on);
/* 1: received pictures are drawn in grey (0.299 R + 0.587 G + 0.114 B). */
SSTV_API void SetSstvGreyscale(int64_t on);
/* Noise abort: once the first `percentToCheck` percent of a picture's lines
 * have arrived (0 or less, or not a number: never; above 100: all of them),
 * a picture whose noise figure over those lines exceeds `noiseToAbort` is
 * abandoned: state 6. `noiseThreshold` (held to 1..255) sets the figure's
 * scale for pictures that start from then on: the figure is 0.5 at a
 * signal-to-noise ratio of noiseThreshold / 64 (0 dB at 64; a higher value
 * calls a signal noisy sooner). Defaults 1.0, 0.0, 64: never abort. */
SSTV_API void SstvSetNoiseRejectionInfo(double noiseToAbort, double percentToCheck,
                                        int64_t noiseThreshold);

/* The VIS codes not to decode: `count` 32-bit codes, copied during the call.
 * A heard code in the list that names a mode is reported as
 * didIgnoreVisMode = code + 1; a code naming no mode is never reported. */
SSTV_API void SetSstvDontDecodeModes(int64_t count, const int32_t *visCodes);

/* ---- Audio files -------------------------------------------------------- */

/* A block of `count` 16-bit samples that the engine owns, for the caller to
 * fill and pass to SstvDecodeBlock, so that a long recording never exists
 * twice (a two-hour file is 600 MB of samples). The block is the caller's to
 * write until it passes the block on or calls this entry again: each call
 * releases the block handed out before unless it was passed on, and a count
 * of 0 only releases. QuitSstvStuff leaves a block handed out alone (the
 * caller may still be filling it). Returns NULL for a count of 0, below 0 or
 * above 4,294,967,295 (what SstvDecodeBlock takes), or when memory is short.
 * Its samples are zero at first. */
SSTV_API int16_t *SstvDecodeBlockBuffer(int64_t count);

/* Copies `count` 16-bit mono samples at `rate` Hz (8,000 to 96,000) and
 * decodes them on the engine's thread as if received live, as fast as the
 * CPU allows; progress in decodeBlockLength / decodeBlockInPtr. When
 * `samples` is the block SstvDecodeBlockBuffer handed out, the engine takes
 * that block as it is instead of a copy (a count beyond its size is
 * refused), and the block is the engine's again whether the call takes it
 * or refuses it. startKind 0:
 * normal; 1: a picture starts at once in the current mode (its line phase
 * found from the sync pulses). A new block replaces one still being decoded.
 * At the end of the block a picture in progress is finished with the lines
 * that arrived. The block has the decoder to itself: a live picture in
 * progress ends with the lines it has, and live sound arriving while the
 * block is decoded is discarded. Returns the number of samples taken, or
 * -1 when refused (NULL with count > 0, negative count, rate out of range,
 * engine threads not running, more samples than the handed-out block
 * holds). */
SSTV_API int64_t SstvDecodeBlock(int64_t count, const int16_t *samples, int64_t startKind,
                                 int64_t rate);

/* An audio file's sound handed over a block at a time, for a recording of
 * any length: the engine holds at most SSTV_DECODE_QUEUE_SAMPLES of it not
 * yet decoded, so hours of sound take a few megabytes.
 * SstvDecodeBlockBegin starts the decode of `total` samples at `rate` Hz
 * (8,000 to 96,000) as SstvDecodeBlock would start a block of that many: the
 * same startKind, the block has the decoder to itself, and it replaces a
 * decode under way; decodeBlockLength is `total` from the call on and
 * decodeBlockInPtr counts the samples decoded. The samples then come in
 * order through SstvDecodeNextBlock, and the decoder waits for them (live
 * sound arriving meanwhile is still discarded). The decode ends, a picture
 * in progress finished with the lines that arrived, once `total` samples
 * have come and are decoded, or after a block passed with `last` 1 (a file
 * that could not be read to its end, a read that was given up), or at once
 * by StopSstvDecode or a new decode. Returns `total`, or -1 when refused
 * (negative or above 4,294,967,295, rate out of range, engine threads not
 * running). A total of 0 starts and ends the stream at once. */
#define SSTV_DECODE_QUEUE_SAMPLES 2097152
SSTV_API int64_t SstvDecodeBlockBegin(int64_t total, int64_t startKind, int64_t rate);

/* Copies the next `count` samples of the decode SstvDecodeBlockBegin
 * started. Returns `count` when taken; 0 when the engine holds samples not
 * yet decoded and these would take it beyond SSTV_DECODE_QUEUE_SAMPLES
 * (nothing taken: pass them again once some are decoded, a few milliseconds
 * later; a block larger than that is taken whenever the engine holds none);
 * -1 when there is no such decode waiting for samples (it has ended, was
 * stopped or replaced, or the engine quit), for more samples than are still
 * to come, or for NULL with count > 0. `last` 1: no samples follow these
 * (count may then be 0). */
SSTV_API int64_t SstvDecodeNextBlock(int64_t count, const int16_t *samples, int64_t last);

/* Decodes an MP3 file, a block at a time, into a 16-bit mono WAV file the
 * engine owns in the temporary folder (so an hour of sound takes its
 * megabytes of disk, never of memory), described by the caller's
 * 10,000-byte descriptor. A file whose first frames promise more than a WAV
 * file can count (2,147,483,629 frames, 13.5 hours at 44.1 kHz) is refused
 * before the rest is decoded. Layout (little-endian u32):
 *    0 magic "SBD1"   4 layout version, 1   8 sample rate in Hz
 *   12 channels (1 or 2)   16 frames (samples per channel)
 *   20 sound ID (a key into the engine's own table, never an address)
 * and every other byte zero. The engine keeps the sound until it is written
 * out by WriteSBFileToWaveFile, the next LoadMp3ToBuffer or QuitSstvStuff,
 * so that one sound at most takes room; a lapsed, forged or altered
 * descriptor is refused.
 * Returns 1 on success; 0 on failure (missing or damaged file), with the
 * descriptor zeroed. */
SSTV_API int64_t LoadMp3ToBuffer(const char *path, void *descriptor);
/* Writes the sound a descriptor describes as a 16-bit mono PCM WAV file with
 * a canonical 44-byte header (stereo is mixed to mono), replacing the file
 * whole, and releases the sound (its descriptor lapses, written or not).
 * Returns 1 on success; 0 on failure, leaving no file at `path` (not even an
 * earlier one), so a stale file never passes for this sound. */
SSTV_API int64_t WriteSBFileToWaveFile(void *descriptor, const char *path);

/* ---- Bitmaps ------------------------------------------------------------ */

/* The receive bitmap: row 0's address, bytes per row, bytes per pixel (4:
 * 0xAARRGGBB words). It must hold SSTV_BITMAP_HEIGHT rows. The engine writes
 * received lines into it, one relaxed atomic 32-bit store a pixel (the caller
 * reads the words atomically too), until it is given another (NULL detaches
 * it). A geometry that describes no usable block is refused as NULL is:
 * bytes per pixel below 4, above bytes per row or not a multiple of 4, bytes
 * per row not a multiple of 4, row 0 off a 4-byte boundary, or
 * SSTV_BITMAP_HEIGHT rows of bytes per row beyond what the address space
 * holds from row 0. Pixels whose word would end past bytes per row are not
 * written. */
SSTV_API void SetSstvBitmap(void *row0, int64_t bytesPerRow, int64_t bytesPerPixel);
/* The transmit bitmap, same three values and rules; the engine reads the
 * picture to send from its top-left corner (a refused or missing bitmap
 * sends zero words). */
SSTV_API void SetSstvTransmitBitmap(const void *row0, int64_t bytesPerRow, int64_t bytesPerPixel);

/* ---- Transmit ----------------------------------------------------------- */

/* Sends the transmit bitmap in the current mode: 0.5 s lead-in, the 910 ms
 * VIS header, the picture, then `pauseSeconds` of silence, then queued CW.
 * With buffer == NULL it replaces whatever is queued on the sound output
 * (CW queued before is dropped) and returns 0 once the lead-in, header and
 * picture are rendered (a small fraction of a second), so the bitmap may
 * change afterwards and the sound output only copies samples while it
 * plays (see the status record for its two counters).
 * With a buffer it renders synchronously, at most `capacity` 16-bit mono
 * samples at 44,100 Hz, and returns the number written; the lead-in is
 * silence, the header starts at sample 22,050 and the picture at 62,181.
 * The pause is 0 to 60 s (not a number counts as 0). */
SSTV_API int64_t SstvStartTransmit(int16_t *buffer, int64_t capacity, double pauseSeconds);
/* Stops all output at once: the queue (picture, pause, CW) is dropped and
 * the tone stops; soundOutputIsDone reads 1 from the call on. */
SSTV_API void SstvStopTransmit(void);
/* Queues the first `length` characters of the UTF-8 `text` (never read past
 * its NUL; a malformed byte counts as one character) as Morse after what is
 * queued, starting output when idle. The tone is `toneHz` Hz when within
 * 100 to 4,000, else 800. Speed: `wpm` words per minute, below 1 taken as
 * 20, above 100 as 100. Timing is PARIS: a dot lasts 1.2 / wpm s, a dash 3
 * dots; gaps are 1 dot inside a character, 3 between characters and 7
 * between words (a space, tab or line break). Each element is keyed with
 * 5 ms raised-cosine edges (a quarter dot at most) so it does not click.
 * Letters, digits and . , ? ' ! / ( ) & : ; = + - _ " $ @ are sent; other
 * characters are skipped without a gap. The sound ends with the last
 * element. An empty text still clears soundOutputIsDone until what is
 * queued ahead has played. */
SSTV_API void FillSoundOutputFromCW(int64_t toneHz, int64_t wpm, int64_t length, const char *text);
/* A continuous tone at `hz` on the output (at about -3 dB of full scale,
 * faded in and out over 5 ms) until a call with 0; while it sounds, the
 * queue waits. Not a number, negative values and 20,000 Hz or more are
 * refused. */
SSTV_API void SstvOutputToneFrequency(double hz);
/* Correction of the output sample clock in ppm (0 = none), for later output.
 * Positive values mean the sound card's clock runs fast by that much, so
 * the engine makes that many more samples per second of sound and the
 * receiving station sees the nominal timing. Non-finite values or beyond
 * +/-10,000 ppm are refused (the correction stays as it was). */
SSTV_API void SetTransmitPPM(double ppm);

/* ---- SDR program link ---------------------------------------------------- */

/* Listens for the SDR program's audio stream on UDP `port`; loopback 1 binds
 * to 127.0.0.1 only, 0 to every interface. A second call replaces the
 * listener; a port out of range or already taken leaves none.
 * Wire format: each datagram carries 16-bit signed little-endian mono PCM
 * samples and nothing else, at the rate given by SetAudioStreamingStatus.
 * Empty, odd-length and longer than 32,768-byte datagrams are dropped whole;
 * datagrams arriving while the input is not the stream are dropped. Bursts
 * are buffered (20 s at 96 kHz) until the decoder takes them. */
SSTV_API void CreateUdpAudioListener(int64_t port, int64_t loopback);
/* Stops listening; nothing happens when no listener is open. */
SSTV_API void CloseUdpAudioListener(void);
/* Sends the command text with its NUL as one datagram to the SDR program on
 * `port` at 127.0.0.1: `length` bytes, or fewer when a NUL comes first (the
 * datagram then ends with that NUL). Nothing is sent for NULL, a length
 * below 1 or a port outside 1 to 65,535. */
SSTV_API void SendUdpCommand(const char *bytes, int64_t length, int64_t port);

#ifdef __cplusplus
}
#endif

#endif /* SSTVENGINE_H */
