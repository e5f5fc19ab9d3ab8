// jpeg-memory-bench: the heap a JPEG file's thumbnail decoding takes, counted by this program's own
// malloc, against what the gallery's reading budget counts for the same file. One row per kind of
// file (baseline or progressive, each colour subsampling, grey), at 4096 x 4096 and 6400 x 6400.
//
//   jpeg-memory-bench
#include "JpegFile.h"
#include "NoisyPhoto.h"
#include "common/PictureCodecs.h"
#include "images/gallery/ImageFiles.h"

#include <QByteArray>
#include <QImage>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <vector>

// ---- The counter: every allocation of the process goes through these, which hand it to glibc's own
// allocator and keep the bytes in use and their peak.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

std::atomic<long long> inUse{0};
std::atomic<long long> peak{0};

void counted(void* block) {
    if (block != nullptr) {
        const long long now = inUse.fetch_add(static_cast<long long>(malloc_usable_size(block))) +
                              static_cast<long long>(malloc_usable_size(block));
        long long seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
    }
}

void uncounted(void* block) {
    if (block != nullptr) {
        inUse.fetch_sub(static_cast<long long>(malloc_usable_size(block)));
    }
}

} // namespace

extern "C" {
void* malloc(size_t size) {
    void* block = __libc_malloc(size);
    counted(block);
    return block;
}
void* calloc(size_t count, size_t size) {
    void* block = __libc_calloc(count, size);
    counted(block);
    return block;
}
void* realloc(void* old, size_t size) {
    uncounted(old);
    void* block = __libc_realloc(old, size);
    counted(block != nullptr ? block : (size == 0 ? nullptr : old));
    return block;
}
void free(void* block) {
    uncounted(block);
    __libc_free(block);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    *out = __libc_memalign(alignment, size);
    counted(*out);
    return *out != nullptr ? 0 : 12; // ENOMEM
}
void* aligned_alloc(size_t alignment, size_t size) {
    void* block = __libc_memalign(alignment, size);
    counted(block);
    return block;
}
void* memalign(size_t alignment, size_t size) {
    void* block = __libc_memalign(alignment, size);
    counted(block);
    return block;
}
}

namespace {

struct Kind {
    const char* name;
    bool progressive;
    int components; // 1 grey, 3 colour
    int hSamp;      // of the luminance, the colour components taking 1
    int vSamp;
};

} // namespace

int main() {
    const Kind kinds[] = {
        {"baseline 4:2:0", false, 3, 2, 2},   {"baseline 4:2:2", false, 3, 2, 1},
        {"baseline 4:4:4", false, 3, 1, 1},   {"baseline grey", false, 1, 1, 1},
        {"progressive 4:2:0", true, 3, 2, 2}, {"progressive 4:2:2", true, 3, 2, 1},
        {"progressive 4:4:4", true, 3, 1, 1}, {"progressive grey", true, 1, 1, 1},
    };
    std::printf("%-20s %5s %10s %10s %8s %10s %8s\n", "kind", "side", "file MB", "heap MB", "B/pixel",
                "counted MB", "counted/heap");
    for (const int side : {4096, 6400}) {
        const QImage photo = bench::noisyPhoto(QSize(side, side));
        for (const Kind& kind : kinds) {
            for (const bool stray : {false, true}) {
                QByteArray bytes = bench::jpegFileOf(
                    kind.components == 1 ? photo.convertToFormat(QImage::Format_Grayscale8) : photo,
                    {kind.progressive, kind.hSamp, kind.vSamp, 90});
                if (stray) {
                    if (kind.progressive != true || kind.hSamp != 1 || kind.components != 3) {
                        continue;
                    }
                    bytes.insert(2, '\0'); // one stray byte after the start marker, which libjpeg skips
                }
                const long long before = inUse.load();
                peak.store(before);
                const std::optional<pictures::ScaledPicture> thumbnail =
                    pictures::decodeJpegForHeight(bytes, images::kThumbnailHeight);
                const long long heap = peak.load() - before;
                const std::optional<qint64> counted =
                    pictures::decodingBytes(bytes, images::kThumbnailHeight);
                std::printf("%-20s %5d %10.1f %10.1f %8.2f %10.1f %8.2f%s\n", kind.name, side,
                            double(bytes.size()) / 1048576.0, double(heap) / 1048576.0,
                            double(heap) / (double(side) * side), double(counted.value_or(0)) / 1048576.0,
                            double(counted.value_or(0)) / double(heap),
                            thumbnail ? (stray ? "  (a stray byte after the start)" : "") : "  NOT DECODED");
            }
        }
    }
    return 0;
}
