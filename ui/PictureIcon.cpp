/*
 * Builds QIcons backed by an engine that holds only the picture names and the sorted sizes. The
 * engine loads a resource file the first time a given state and side is needed, and caches it per
 * engine. Each request picks one drawn side and lets a plain QIcon made from that file scale it
 * and derive the disabled look. An on name, when given, replaces the off name for the on state
 * only.
 */
#include "PictureIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

// Keeps the file of each picture and reads it into a plain icon when its size is first needed;
// that icon then gives the pixmap, scaled down or made grey for a disabled button as Qt's own
// icons are.
class PictureIconEngine : public QIconEngine
{
public:
    PictureIconEngine(QString name, QString onName, std::vector<int> sizes)
        : m_names{std::move(name), std::move(onName)}, m_sizes(std::move(sizes))
    {
        // Sorted so that sideFor can use lower_bound and back() is the biggest side.
        std::sort(m_sizes.begin(), m_sizes.end());
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QIcon* picture = pictureFor(size, state);
        return picture ? picture->pixmap(size, mode, state) : QPixmap();
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The pixmap is asked for in device pixels: a 16x16 rect at ratio 2 asks for 32x32, then
        // is drawn back into the 16x16 rect.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap shown = pixmap(rect.size() * ratio, mode, state);
        shown.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, shown);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State state) override
    {
        if (m_sizes.empty() || nameOf(state).isEmpty())
            return {};
        const int side = sideFor(size);
        return QSize(side, side).boundedTo(size);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        QList<QSize> sizes;
        // Only the Normal mode lists sizes; the other modes are derived from the Normal pixmap.
        if (mode != QIcon::Normal || nameOf(state).isEmpty())
            return sizes;
        for (const int side : m_sizes)
            sizes << QSize(side, side);
        return sizes;
    }

    // An engine without sizes or without an off name gives a null icon.
    bool isNull() override { return m_sizes.empty() || m_names[0].isEmpty(); }

    QIconEngine* clone() const override { return new PictureIconEngine(*this); }

    QString key() const override { return QStringLiteral("rcPicture"); }

private:
    PictureIconEngine(const PictureIconEngine& other) = default;

    const QString& nameOf(QIcon::State state) const
    {
        // The on name is used only when it is non-empty; otherwise the on state shows the off
        // pictures.
        return m_names[state == QIcon::On && !m_names[1].isEmpty() ? 1 : 0];
    }

    // The smallest picture at least as big as asked for, else the biggest there is.
    int sideFor(const QSize& size) const
    {
        // With sizes {16, 24, 32}, asking for 20x18 gives wanted 20 and lower_bound finds 24;
        // asking for 48 reaches end(), so 32 is used.
        const int wanted = std::max(size.width(), size.height());
        const auto at = std::lower_bound(m_sizes.begin(), m_sizes.end(), wanted);
        return at == m_sizes.end() ? m_sizes.back() : *at;
    }

    const QIcon* pictureFor(const QSize& size, QIcon::State state)
    {
        if (m_sizes.empty())
            return nullptr;
        const QString& name = nameOf(state);
        const int side = sideFor(size);
        // The key is whether the on name was picked, not the state, so an on state without its own
        // name shares the off entries.
        const auto key = std::make_pair(&name == &m_names[1], side);
        auto at = m_read.find(key);
        if (at == m_read.end()) {
            const QPixmap read(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(side));
            QIcon picture;
            // A file that fails to read is still cached as an empty icon, so it is not read again
            // and its pixmap comes out null.
            if (!read.isNull())
                picture.addPixmap(read, QIcon::Normal, state);
            at = m_read.emplace(key, picture).first;
        }
        return &at->second;
    }

    QString m_names[2]; // off, on (empty: as off)
    std::vector<int> m_sizes;
    std::map<std::pair<bool, int>, QIcon> m_read; // (on, side): read so far
};

} // namespace

QIcon pictureIcon(const char* name, std::vector<int> sizes, const char* onName)
{
    return QIcon(new PictureIconEngine(QString::fromLatin1(name),
                                       onName ? QString::fromLatin1(onName) : QString(),
                                       std::move(sizes)));
}
