// The editor canvas's costs on one core: composing the whole canvas (done at every drag step, wheel
// step and keystroke) and the hit test of a mouse press.
//
// The scene: 25 pictures of 320 x 256 with alpha, every third at scale 0.75, and 25 text objects, one
// of them selected, outlined and rendered anew by every paint; the header bar on.
#include "editor/CanvasNeighbours.h"
#include "editor/DragCanvasModel.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

class Surroundings : public editor::CanvasNeighbours {
public:
    EditorSettings prefs;
    StationSettings station;
    const EditorSettings& settings() const override { return prefs; }
    const StationSettings& stationSettings() const override { return station; }
    editor::TextStyle styleFromControls() const override { return {}; }
    void UpdateControlsFromPic(const editor::DragPicRef&) override {}
    void focusMainWindow() override {}
    void requestRepaint() override {}
};

// A picture whose alpha runs from clear at its left edge to opaque at its right, over a colour wash.
QImage washedPicture(int index) {
    QImage picture(320, 256, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            line[x] =
                qRgba((x + index * 10) & 255, (y + index * 20) & 255, (index * 37) & 255, x * 255 / 319);
        }
    }
    return picture;
}

struct Scene {
    Surroundings surroundings;
    editor::DragCanvasModel canvas{surroundings};

    explicit Scene(QSize size) {
        surroundings.prefs.prefsTransmitHeader = true;
        surroundings.prefs.prefsHeaderText = QStringLiteral("CQ SSTV de TEST");
        canvas.Open(size);
        for (int i = 0; i < 25; ++i) {
            canvas.AddPicture(washedPicture(i), QImage(), (i * 37) % (size.width() - 200),
                              (i * 53) % (size.height() - 150));
            if (i % 3 == 0) {
                canvas.mPics.back()->scale = 0.75;
            }
        }
        for (int i = 0; i < 25; ++i) {
            canvas.AddText((i * 41) % (size.width() - 100), (i * 29) % size.height(),
                           QStringLiteral("Text %1").arg(i));
            canvas.mPics.back()->textSize = 20 + i;
            canvas.mPics.back()->textOutline = i % 2 == 0;
        }
        canvas.mDragging.reset();
        canvas.TabToNextObject(); // the bottom picture,
        for (int i = 0; i < 40; ++i) {
            canvas.TabToNextObject(); // then on to a text object in the middle of the texts
        }
        canvas.editingPic->textOutline = true;
    }
};

void PaintFiftyObjects(benchmark::State& state) {
    Scene scene(QSize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    for (auto _ : state) {
        scene.canvas.Paint();
        benchmark::DoNotOptimize(scene.canvas.buffer.constBits());
    }
}
BENCHMARK(PaintFiftyObjects)->Args({1024, 768})->Args({640, 512})->Unit(benchmark::kMillisecond);

// A press over each of 64 points of the canvas, averaged per press.
void PicHitFiftyObjects(benchmark::State& state) {
    Scene scene(QSize(640, 512));
    for (auto _ : state) {
        for (int i = 0; i < 64; ++i) {
            benchmark::DoNotOptimize(scene.canvas.PicHit((i % 8) * 80 + 5, (i / 8) * 64 + 5));
        }
    }
    state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(PicHitFiftyObjects)->Unit(benchmark::kMicrosecond);

// The worst press: inside every object's rectangle, on pixels that are all clear, so every object is
// sampled and none is hit.
void PicHitFiftyObjectsAllMissed(benchmark::State& state) {
    Scene scene(QSize(640, 512));
    for (const editor::DragPicRef& pic : scene.canvas.mPics) {
        pic->x = 0;
        pic->y = 0;
        pic->mask = QImage();
        if (pic->isText) {
            pic->Image.fill(Qt::transparent);
        }
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.canvas.PicHit(0, 0));
    }
}
BENCHMARK(PicHitFiftyObjectsAllMissed)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
