// The frames of the seven auxiliary windows: title, content size, kind, whether they resize, their
// controls where they stand, how those follow a resize, and Return on the default buttons.
#include "frame_support.h"
#include "images/panel/RxGalleryContainerControl.h"
#include "ui/windows/CallsignLookupWindow.h"
#include "ui/windows/ImgurUploadResponseWindow.h"
#include "ui/windows/ModesToDecodeWindow.h"
#include "ui/windows/ReceivedStatisticsWindow.h"
#include "ui/windows/RxImageGalleryWindow.h"
#include "ui/windows/WindowFonts.h"
#include "ui/windows/WindowOffsetSeconds.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

using frame_test::app;
using frame_test::FrameTest;

namespace {

// The content area of a window: below the menu bar in a window that carries one.
QWidget* contentOf(QWidget* window) {
    if (auto* main = qobject_cast<QMainWindow*>(window)) {
        return main->centralWidget();
    }
    return window;
}

// The position is mapped into the content area, so the height of a menu bar stays out of the
// expected numbers. A missing control is recorded as a failure and gives a null rectangle, and the
// calling test runs on.
QRect rectIn(QWidget* window, const char* name) {
    auto* control = window->findChild<QWidget*>(QString::fromLatin1(name));
    if (control == nullptr) {
        ADD_FAILURE() << "no control " << name;
        return {};
    }
    return QRect(control->mapTo(contentOf(window), QPoint(0, 0)), control->size());
}

// The event reaches the target before this returns, whether or not the target has the focus. A
// line edit lets Return pass on to its parents, and a dialog among them then clicks its default
// button.
void pressReturn(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(target, &press);
}

} // namespace

TEST_F(FrameTest, EachAuxiliaryWindowHasItsFrame) {
    struct Frame {
        const char* what;
        // A factory and not a window, so that building the table opens nothing and each window is
        // made when its turn in the loop comes.
        std::function<QWidget*()> make;
        QString title;
        QSize content;
        bool resizable;
        bool menuBar;
        bool modal;
        std::vector<std::pair<const char*, QRect>> controls;
    };
    const std::vector<Frame> frames = {
        {"modes",
         [] { return app().modesToDecodeWindow(); },
         "SSTV Modes To Detect",
         {372, 400},
         true,
         true,
         false,
         {{"Listbox1", {0, 0, 372, 400}}}},
        {"statistics",
         [] { return app().receivedStatisticsWindow(); },
         "Received Mode Statistics",
         {400, 400},
         true,
         true,
         false,
         {{"Listbox1", {0, 0, 400, 400}}}},
        {"image host",
         [] { return new ImgurUploadResponseWindow; },
         "Imgur Image URL",
         {600, 103},
         false,
         false,
         false,
         {{"TextField1", {20, 20, 560, 23}}, {"PushButton1", {260, 63, 80, 20}}}},
        {"gallery",
         [] { return app().rxImageGalleryWindow(); },
         "Untitled",
         {858, 508},
         true,
         true,
         false,
         {{"RxGalleryContainerControl1", {0, 0, 858, 508}}}},
        {"callsign lookup",
         [] { return app().callsignLookupWindow(); },
         "Callsign Lookup",
         {316, 62},
         false,
         false,
         false,
         {{"Label1", {20, 20, 61, 20}},
          {"TextField1", {93, 20, 102, 22}},
          {"PushButton1", {216, 21, 80, 20}}}},
        {"offset",
         [] { return app().windowOffsetSeconds(); },
         "Offset Seconds",
         {234, 103},
         true,
         false,
         true,
         {{"Label1", {20, 20, 48, 20}},
          {"TextField1", {80, 20, 60, 22}},
          {"Label2", {152, 20, 100, 20}},
          {"PushButton1", {72, 63, 80, 20}}}},
        {"fonts",
         [] { return app().windowFonts(); },
         "Fonts Available For Use",
         {416, 400},
         true,
         true,
         false,
         {{"Listbox1", {0, 52, 416, 348}},
          {"PushButtonCheckAll", {20, 20, 120, 20}},
          {"PushButtonUnCheckAll", {276, 20, 120, 20}}}},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        QWidget* window = f.make();
        window->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(window->windowTitle(), f.title);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(contentOf(window)->size(), f.content);
        // A window that is no QMainWindow counts as having no menu bar. The cast is tested first
        // because menuWidget() exists only in a QMainWindow.
        EXPECT_EQ(qobject_cast<QMainWindow*>(window) != nullptr &&
                      static_cast<QMainWindow*>(window)->menuWidget(),
                  f.menuBar);
        EXPECT_EQ(window->isModal(), f.modal);
        if (f.resizable) {
            EXPECT_EQ(window->minimumSize(), QSize(64, 64));
            EXPECT_EQ(window->maximumSize(), QSize(32000, 32000));
            EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
        } else {
            // Equal minimum and maximum sizes are what holds a Qt window at one size; the content
            // size above says which.
            EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "fixed size";
            EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
            EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
            EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
        }
        for (const auto& [name, rect] : f.controls) {
            EXPECT_EQ(rectIn(window, name), rect) << name;
        }
        window->close();
        // Deletion on close is only posted by Qt, so it is delivered here, before the next row
        // makes its window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FrameTest, ResizingKeepsTheAnchoredControlsAtTheirEdges) {
    WindowFonts* fonts = app().windowFonts();
    // The content grows from 416 by 400 to 516 by 460. The right-hand button moves to 516 - 20 -
    // 120 = 376, the left-hand one stays, and the list takes up both changes: 416 + 100 = 516
    // wide, 348 + 60 = 408 high.
    fonts->resize(fonts->width() + 100, fonts->height() + 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(rectIn(fonts, "PushButtonUnCheckAll"), QRect(376, 20, 120, 20))
        << "20 points from the right edge";
    EXPECT_EQ(rectIn(fonts, "PushButtonCheckAll"), QRect(20, 20, 120, 20));
    EXPECT_EQ(rectIn(fonts, "Listbox1"), QRect(0, 52, 516, 408))
        << "52 points below the top, filling the rest";

    RxImageGalleryWindow* gallery = app().rxImageGalleryWindow();
    // One direction shrinks while the other grows, so the view must follow both ways: 858 - 200 =
    // 658 and 508 + 100 = 608.
    gallery->resize(gallery->width() - 200, gallery->height() + 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(rectIn(gallery, "RxGalleryContainerControl1"), QRect(0, 0, 658, 608));
}

TEST_F(FrameTest, ReturnPressesTheDefaultButton) {
    auto* host = new ImgurUploadResponseWindow;
    // With this attribute close() posts the deletion and does not delete at once, so isVisible()
    // can still be read after Return has closed the window. Delivering deferred deletions before
    // that check would leave host dangling; TearDown delivers them.
    host->setAttribute(Qt::WA_DeleteOnClose);
    host->show();
    QCoreApplication::processEvents();
    pressReturn(host->TextField1);
    EXPECT_FALSE(host->isVisible()) << "OK closed the image host's window";

    // The lookup window's Return is tested with the lookup itself, where a recorder stands in for
    // the web browser that its button opens.
    for (QPushButton* button : {app().windowOffsetSeconds()->PushButton1}) {
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, button, [&] { ++clicks; });
        EXPECT_TRUE(button->isDefault());
        // The key goes to the text field and not to the button, so a counted click shows that the
        // window passed Return on to its default button.
        pressReturn(button->window()->findChild<QLineEdit*>(QStringLiteral("TextField1")));
        EXPECT_EQ(clicks, 1) << button->window()->objectName().toStdString();
        button->window()->close();
    }
}

TEST_F(FrameTest, TheGalleryWindowKeepsItsFrameAndFollowsItsViewsTitle) {
    RxImageGalleryWindow* gallery = app().rxImageGalleryWindow();
    gallery->move(120, 90);
    gallery->resize(700, 450);
    QCoreApplication::processEvents();
    // The position is compared with what the window reports, not with 120 and 90, since the window
    // system may place it elsewhere. The size is compared with the numbers asked for.
    EXPECT_EQ(app().settings().station.prefsPositionGalleryLeft, gallery->geometry().left());
    EXPECT_EQ(app().settings().station.prefsPositionGalleryTop, gallery->geometry().top());
    EXPECT_EQ(app().settings().station.prefsPositionGalleryWidth, 700);
    EXPECT_EQ(app().settings().station.prefsPositionGalleryHeight, 450);

    gallery->RxGalleryContainerControl1->theTitle = QStringLiteral("12 images");
    // Running the timer's handler directly spares the test a wait of one interval, which is 1000
    // ms.
    gallery->Timer1_Action();
    EXPECT_EQ(gallery->windowTitle(), "12 images");
    EXPECT_EQ(gallery->Timer1->interval(), 1000);

    // The stored width is spoiled first, so that finding 700 afterwards proves that closing wrote
    // it and not the earlier resize.
    app().settings().station.prefsPositionGalleryWidth = 0;
    gallery->close();
    EXPECT_EQ(app().settings().station.prefsPositionGalleryWidth, 700)
        << "closing stores the frame once more";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The settings hold 700 by 450 at this point, yet the new window must open at 858 by 508: the
    // stored size is not applied on opening.
    EXPECT_EQ(app().rxImageGalleryWindow()->centralWidget()->size(), QSize(858, 508))
        << "reopened at its design size";
}

TEST_F(FrameTest, TheStatisticsWindowHasItsHeadingsTimerAndDarkLabels) {
    ReceivedStatisticsWindow* statistics = app().receivedStatisticsWindow();
    EXPECT_EQ(statistics->Listbox1->headerItem()->text(0), "Number");
    EXPECT_EQ(statistics->Listbox1->headerItem()->text(1), "Mode");
    EXPECT_EQ(statistics->Listbox1->columnWidth(0), 100);
    // "100,*" and no resizing by hand: the first column keeps its width, the second fills the rest.
    QHeaderView* header = statistics->Listbox1->header();
    EXPECT_EQ(header->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(header->sectionResizeMode(1), QHeaderView::Stretch);
    statistics->resize(520, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(statistics->Listbox1->columnWidth(0), 100);
    // The sum is held against the viewport and not against 520, because the list's frame and a
    // scroll bar take their share of the window's width.
    EXPECT_EQ(statistics->Listbox1->columnWidth(0) + statistics->Listbox1->columnWidth(1),
              statistics->Listbox1->viewport()->width());
    EXPECT_EQ(statistics->Timer1->interval(), 2000);
    EXPECT_TRUE(statistics->Timer1->isActive());
    statistics->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The flag belongs to the shared application object and outlives this test; the fixture's
    // SetUp puts it back to false for the next one.
    app().isDarkMode = true;
    auto* label = new QLabel(QStringLiteral("a label"));
    statistics = app().receivedStatisticsWindow();
    statistics->content()->place(label, QRect(0, 0, 50, 20));
    // The opening handler is called by hand once the label is in place, so that the label is among
    // the controls it colours.
    statistics->Event_Open();
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_EQ(statistics->Listbox1->palette().color(QPalette::Base), QColor(0, 0, 0)) << "cells on black";
}
