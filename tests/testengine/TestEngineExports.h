/*
 * Control entries of the scriptable test engine, exported beside the 49
 * engine entries. A test sets the records the engine reports and reads back
 * every call the program made. Tests normally use them through
 * TestEngineControl.h rather than directly.
 *
 * Behaviour of the engine entries:
 *   GetSstvStatus         copies the 2048-byte status record (all zero after
 *                         TestEngine_Reset) into the caller's block.
 *   GetSstvSoundReport    likewise the 1024-byte sound report (all zero after
 *                         TestEngine_Reset: an output device plays, no breaks).
 *   GetSstvModeInfo       fills the block with 0xA5, writes mode `index`'s
 *                         record and returns 1; 0 (block untouched) when out
 *                         of range. The 0xA5 filler catches a reader that
 *                         looks past a name's NUL.
 *   GetSoundDeviceInfo    likewise for both blocks of a device.
 *   BuildSoundDeviceList  returns the number of devices added.
 *   ResetStartNewImage    clears the status field at offset 64.
 *   SetSstvDecodeState    writes its argument to the status field at offset 12.
 *   GetSstvSpectrum       writes min(columns, 4096) values: the spectrum set by
 *                         TestEngine_SetSpectrum, then minDb for the columns
 *                         beyond it; returns the number written.
 *   SstvDecodeBlockBuffer releases the block it handed out before and
 *                         hands out a zeroed block of `count` samples; NULL
 *                         for a count below 1 or when its result is set to
 *                         0 (memory short).
 *   SstvDecodeBlock       returns `count` (every sample taken); takes back
 *                         the handed-out block when given it.
 *   SstvDecodeBlockBegin  returns `total`.
 *   SstvDecodeNextBlock   returns `count` (every sample taken); its samples
 *                         are copied into the call's data.
 *   WriteSBFileToWaveFile returns 0 and writes nothing; with its result set
 *                         to 1 it writes a WAV file of one second of
 *                         silence (16-bit mono, 11025 Hz) at the path.
 *   other entries with a result return 0.
 * TestEngine_SetResult overrides the result of any entry that gives one.
 *
 * The call log holds one text per call: the entry's name and its arguments,
 * e.g. SetSstvSkew(1.0005), SstvAutoMode(1), SendUdpCommand("staud:1\0", 8,
 * 58284). Integers are decimal, doubles in their shortest exact form, texts
 * quoted with \0, \", \\ and \xNN escapes; a caller's scratch block (status,
 * mode, device, spectrum, MP3 descriptor) shows as `block`, a bitmap row
 * address as 0x..., a null pointer as NULL; the VIS codes of
 * SetSstvDontDecodeModes as [44, 40]; samples as `samples`, or as
 * `engine block` when they are the block SstvDecodeBlockBuffer handed out. Block arguments
 * whose contents matter (SstvDecodeBlock's and SstvDecodeNextBlock's samples, SetSstvDontDecodeModes'
 * codes, SendUdpCommand's bytes) are also copied into the call's data.
 */
#ifndef TESTENGINE_EXPORTS_H
#define TESTENGINE_EXPORTS_H

#include "sstvengine.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Empties the status record, the modes, the devices, the spectrum, the
 * result overrides and the call log. */
SSTV_API void TestEngine_Reset(void);
/* Empties only the call log. */
SSTV_API void TestEngine_ClearCalls(void);

/* Writes a little-endian field into the status record; an offset that does
 * not leave room for the field inside the 2048 bytes is ignored. */
SSTV_API void TestEngine_SetStatusU32(int64_t offset, uint32_t value);
SSTV_API void TestEngine_SetStatusDouble(int64_t offset, double value);

/* Sets the sound report: the output unusable flag, the two running break
 * counts and the problem text (NULL for none), cut to fit its block; the
 * judging flag clears. */
SSTV_API void TestEngine_SetSoundReport(uint32_t outputUnusable, uint32_t outputBreaks, uint32_t inputBreaks,
                                        const char* outputProblem);
/* Sets the sound report's judging flag, the other fields as they are. */
SSTV_API void TestEngine_SetSoundOutputJudging(uint32_t judging);

/* Appends a mode and sets the status field numVisModes (offset 60) to the
 * number of modes. The name is `nameLength` raw bytes (NULs allowed),
 * followed by a NUL when the block has room; bytes beyond the block are
 * dropped, so a name of 2028 bytes or more fills the block without a NUL. */
SSTV_API void TestEngine_AddMode(uint32_t visCode, uint32_t numLines, double lineTimeMs,
                                 uint32_t pixelsPerLine, const char* name, int64_t nameLength);
/* Appends a device; the name as for modes, in its 1024-byte name block. */
SSTV_API void TestEngine_AddDevice(uint32_t id, uint32_t numInputChannels, uint32_t numOutputChannels,
                                   uint32_t inputID, uint32_t outputID, uint32_t variableGain,
                                   const char* name, int64_t nameLength);
/* The spectrum values (dB) GetSstvSpectrum reports from column 0 on. */
SSTV_API void TestEngine_SetSpectrum(const double* values, int64_t count);
/* Makes the entry `entry` return `value` from now on. Returns 1, or 0 when
 * no entry of that name gives a result. */
SSTV_API int64_t TestEngine_SetResult(const char* entry, int64_t value);

/* The call log: the number of calls, the text of call `index` (NULL when out
 * of range) and its copied data (NULL with *length 0 when it has none). The
 * pointers stay valid until the next TestEngine_Reset or ClearCalls. */
SSTV_API int64_t TestEngine_CallCount(void);
SSTV_API const char* TestEngine_CallText(int64_t index);
SSTV_API const void* TestEngine_CallData(int64_t index, int64_t* length);

#ifdef __cplusplus
}
#endif

#endif /* TESTENGINE_EXPORTS_H */
