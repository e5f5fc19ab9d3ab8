// Shared ground of the received-images tests: a receive bitmap with a pattern in it, a folder the
// program cannot write (also when the tests run as root), and a recorder in place of the main window
// and the other subsystems for the save, whose status messages travel to 127.0.0.1 only.
#pragma once

#include "images/SaveNeighbours.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace images_test {

// Every pixel different from its neighbours, opaque, as the engine writes them.
inline QImage patternBitmap(int width = 1024, int height = 768) {
    QImage bitmap(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x < width; ++x) {
            row[x] = qRgb(x & 255, y & 255, (x * 7 + y * 13) & 255);
        }
    }
    return bitmap;
}

// A smooth picture with some texture, as a received photograph is: JPEG compresses it the way it
// compresses real pictures.
inline QImage photoLikePicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    unsigned seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int grain = int((seed >> 16) % 24) - 12;
            row[x] = qRgb(std::clamp(x * 255 / width + grain, 0, 255),
                          std::clamp(y * 255 / height + grain, 0, 255), std::clamp(128 + grain * 2, 0, 255));
        }
    }
    return picture;
}

// The mean difference of two pictures of one size, in levels per colour component.
inline double meanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

// While it lives, the process acts as an unprivileged user when it runs as root, so that file
// permissions hold for it as they hold for the station's users.
class Unprivileged {
public:
    Unprivileged() {
        if (geteuid() == 0) {
            if (seteuid(kNobody) != 0) {
                throw std::runtime_error("cannot act as an unprivileged user");
            }
            dropped_ = true;
        }
    }
    ~Unprivileged() {
        if (dropped_) {
            [[maybe_unused]] const int restored = seteuid(0);
        }
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    bool dropped_ = false;
};

// A folder everyone may list and enter but no one (but root) may write into.
class ReadOnlyFolder {
public:
    ReadOnlyFolder() {
        QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                               QFileDevice::ReadOther | QFileDevice::ExeOther);
    }
    ~ReadOnlyFolder() {
        QFile::setPermissions(dir_.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// Receives the datagrams sent to it on 127.0.0.1.
class LoopbackCapture {
public:
    LoopbackCapture() {
        if (!socket_.bind(QHostAddress::LocalHost, 0)) {
            throw std::runtime_error("cannot bind a loopback socket");
        }
    }
    quint16 port() const { return socket_.localPort(); }

    // The datagrams that arrive within the time, or until as many as expected have come.
    QList<QByteArray> receive(int milliseconds, qsizetype expected = -1) {
        QList<QByteArray> datagrams;
        QDeadlineTimer deadline(milliseconds);
        while (!deadline.hasExpired() && datagrams.size() != expected) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            while (socket_.hasPendingDatagrams()) {
                QByteArray datagram(qsizetype(socket_.pendingDatagramSize()), Qt::Uninitialized);
                socket_.readDatagram(datagram.data(), datagram.size());
                datagrams << datagram;
            }
        }
        return datagrams;
    }

private:
    QUdpSocket socket_;
};

// Stands in for the main window and the other subsystems; records what the save asks of them and
// sends its status messages as the station does (text and a NUL byte), but to 127.0.0.1.
class RecordingSaveNeighbours : public images::SaveNeighbours {
public:
    std::optional<QSize> size = QSize(320, 256);
    QImage bitmap = patternBitmap();
    QString mode = QStringLiteral("Scottie 1");
    double noise = 0.0234;
    double startTimestamp = 0.0;
    quint16 statusPort = 0; // 0: no datagrams

    int utcOffsetCalls = 0;
    QList<QFileInfo> uploads;
    QList<QFileInfo> galleryFiles;
    QStringList statusMessages;
    QStringList logLines;
    struct Failure {
        images::SaveTrigger trigger;
        QFileInfo file;
        QString reason;
    };
    QList<Failure> failures;

    std::optional<QSize> currentImageSize() const override { return size; }
    QImage receiveBitmap() const override { return bitmap; }
    QString modeName() const override { return mode; }
    double figureOfMerit() const override { return noise; }
    double takeImageStartTimestamp() override {
        const double start = startTimestamp;
        startTimestamp = 0;
        return start;
    }
    void SetUTCOffset() override { ++utcOffsetCalls; }
    void DoFtpUpload(const QFileInfo& file) override { uploads << file; }
    void AddNewFile(const QFileInfo& file) override { galleryFiles << file; }
    void SendUdpStatusMessage(const QString& text) override {
        statusMessages << text;
        if (statusPort != 0) {
            socket_.writeDatagram(text.toUtf8() + '\0', QHostAddress::LocalHost, statusPort);
        }
    }
    void reportSaveFailure(images::SaveTrigger trigger, const QFileInfo& file,
                           const QString& reason) override {
        failures << Failure{trigger, file, reason};
    }
    void WriteToSyslogWindow(const QString& line) override { logLines << line; }

private:
    QUdpSocket socket_;
};

// Presses OK on every message box that opens while it lives, after noting what it said.
class MessageBoxAnswerer {
public:
    MessageBoxAnswerer() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box != nullptr && box->isVisible()) {
                    texts << box->text();
                    informativeTexts << box->informativeText();
                    box->button(QMessageBox::Ok)->click();
                }
            }
        });
        timer_.start();
    }
    QStringList texts;
    QStringList informativeTexts;

private:
    QTimer timer_;
};

} // namespace images_test
