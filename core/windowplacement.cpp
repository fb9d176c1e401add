/*
 * Places the entry window and the book view on a screen, tests whether one frame hides another,
 * and reads and writes a window's saved geometry in an INI settings file under a key made from the
 * window's name.
 */
#include "windowplacement.h"

#include <QSettings>

#include <algorithm>

WindowPlaces placeEntryAndBookView(const QRect &screen, const QRect &entryFrame)
{
    QRect entry = entryFrame;
    entry.moveLeft(screen.left());
    // The upper bound is raised to screen.top() when the entry is taller than the screen, so clamp
    // never gets bounds in the wrong order.
    entry.moveTop(std::clamp(entry.top(), screen.top(), std::max(screen.top(), screen.bottom() - entry.height() + 1)));
    // On a screen 0 to 1919, an entry ending at 799 leaves a view 1120 wide; one ending at 1600
    // leaves 319, raised to 480.
    const int viewWidth = std::min(screen.width(), std::max(kSmallestBookViewWidth, screen.right() - entry.right()));
    const QRect view(screen.right() - viewWidth + 1, screen.top(), viewWidth, screen.height());
    return {entry, view};
}

bool coversWindow(const QRect &place, const QRect &other)
{
    constexpr int kBorderSlack = 8;
    const QRect overlap = place.intersected(other);
    // Overlaps of 8 pixels or less count as touching borders, not covering.
    return overlap.width() > kBorderSlack && overlap.height() > kBorderSlack;
}

namespace {

QString geometryKey(const QString &window)
{
    return window + QStringLiteral("/geometrija");
}

} // namespace

QByteArray readWindowGeometry(const QString &settingsPath, const QString &window)
{
    return QSettings(settingsPath, QSettings::IniFormat).value(geometryKey(window)).toByteArray();
}

bool writeWindowGeometry(const QString &settingsPath, const QString &window, const QByteArray &geometry)
{
    // QSettings replaces the file through a temporary one, never in place.
    QSettings settings(settingsPath, QSettings::IniFormat);
    settings.setValue(geometryKey(window), geometry);
    settings.sync();
    return settings.status() == QSettings::NoError;
}
