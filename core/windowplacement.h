#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>

// Where the entry window and the book view stand when a book is first
// shown, so that both can be seen: the entry window at the left of the
// screen, the book view beside it taking the rest of the width and the
// whole height. On a screen too narrow for both the book view keeps a
// usable width and covers the right of the entry window, which stays in
// front. Rectangles are frames, window borders included.
struct WindowPlaces {
    QRect entryFrame;
    QRect bookViewFrame;
};

inline constexpr int kSmallestBookViewWidth = 480;

WindowPlaces placeEntryAndBookView(const QRect &screen, const QRect &entryFrame);

// Whether a window standing at the place would hide part of the other one
// (more than a border's width of overlap).
bool coversWindow(const QRect &place, const QRect &other);

// A window's saved geometry (as QWidget::saveGeometry gives it) in the
// settings file, by the window's name; empty when none was saved.
QByteArray readWindowGeometry(const QString &settingsPath, const QString &window);
// The file is replaced whole, never written in place; false when it could
// not be written.
bool writeWindowGeometry(const QString &settingsPath, const QString &window, const QByteArray &geometry);
