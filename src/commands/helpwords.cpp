// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/helpwords.h"

#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace velmora::HelpWords {

namespace {

// Letters joined by dots, as in "G.P.A" or "G.P.A.", standing alone.
const QRegularExpression &abbreviation()
{
    static const QRegularExpression pattern(QStringLiteral("(?<![\\w.])\\p{L}(?:\\.\\p{L})+\\.?(?![\\w.])"));
    return pattern;
}

QString withoutAbbreviationDots(const QString &text)
{
    QString result = text;
    // From the end, so that earlier matches keep their places.
    QList<QRegularExpressionMatch> matches;
    for (auto it = abbreviation().globalMatch(text); it.hasNext();)
        matches.prepend(it.next());
    for (const QRegularExpressionMatch &match : matches)
        result.replace(match.capturedStart(), match.capturedLength(), match.captured().remove(u'.'));
    return result;
}

// The gap left between the finder and the window it keeps clear of.
constexpr int Gap = 8;

enum class Side { Right, Left, Below, Above };

// The room on one side of `avoid` within `available`; empty when none.
QRect roomOn(Side side, const QRect &avoid, const QRect &available)
{
    QRect room = available;
    switch (side) {
    case Side::Right: room.setLeft(avoid.right() + 1 + Gap); break;
    case Side::Left: room.setRight(avoid.left() - 1 - Gap); break;
    case Side::Below: room.setTop(avoid.bottom() + 1 + Gap); break;
    case Side::Above: room.setBottom(avoid.top() - 1 - Gap); break;
    }
    return room.isValid() ? room : QRect();
}

bool isBeside(Side side)
{
    return side == Side::Right || side == Side::Left;
}

// A window of `size` in `room` on `side` of `avoid`: next to it, lined up
// with its top (beside) or left edge (below, above) as far as the room allows.
QRect placeIn(Side side, const QRect &room, const QSize &size, const QRect &avoid)
{
    QRect place(QPoint(), size);
    if (isBeside(side)) {
        place.moveLeft(side == Side::Right ? room.left() : room.right() - size.width() + 1);
        place.moveTop(std::clamp(avoid.top(), room.top(), std::max(room.top(), room.bottom() - size.height() + 1)));
    } else {
        place.moveTop(side == Side::Below ? room.top() : room.bottom() - size.height() + 1);
        place.moveLeft(std::clamp(avoid.left(), room.left(), std::max(room.left(), room.right() - size.width() + 1)));
    }
    return place;
}

} // namespace

QString indexForm(const QString &text)
{
    return withoutAbbreviationDots(text.simplified()).toLower();
}

bool indexLists(const QString &keyword, const QString &typed)
{
    return indexForm(keyword).contains(indexForm(typed));
}

QString searchWords(const QString &typed)
{
    // The book's own spelling of a word typed another way.
    static const std::array<std::pair<QLatin1String, QLatin1String>, 3> otherSpellings{{
        {QLatin1String("backup"), QLatin1String("back up")},
        {QLatin1String("backups"), QLatin1String("back up")},
        {QLatin1String("back-up"), QLatin1String("back up")},
    }};
    QStringList words = withoutAbbreviationDots(typed.simplified()).split(u' ', Qt::SkipEmptyParts);
    for (QString &word : words) {
        for (const auto &[typedForm, bookForm] : otherSpellings) {
            if (word.compare(typedForm, Qt::CaseInsensitive) == 0)
                word = bookForm;
        }
    }
    return words.join(u' ');
}

QString plainSnippet(const QString &snippet, const QString &title)
{
    // The search engine cuts its snippets without regard for entities:
    // "&quot;" may come as "&quot" or "&qu". A whole name gets its closing
    // semicolon back; what still reads as no character is left out.
    static const QRegularExpression unclosed(QStringLiteral("(&#?[A-Za-z0-9]+)(?![A-Za-z0-9;])"));
    static const QRegularExpression entity(QStringLiteral("&#?[A-Za-z0-9]+;"));
    QString html = snippet;
    html.replace(unclosed, QStringLiteral("\\1;"));
    QList<QRegularExpressionMatch> matches;
    for (auto it = entity.globalMatch(html); it.hasNext();)
        matches.prepend(it.next());
    for (const QRegularExpressionMatch &match : matches) {
        if (QTextDocumentFragment::fromHtml(match.captured()).toPlainText() == match.captured())
            html.remove(match.capturedStart(), match.capturedLength());
    }
    QString text = QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
    // A snippet from the top of a page opens with its heading, the title.
    if (!title.isEmpty() && text.startsWith(title))
        text = text.mid(title.size()).trimmed();
    return text;
}

QRect placeBeside(const QRect &avoid, const QSize &wanted, const QSize &least, const QRect &available)
{
    const QSize smallest = least.boundedTo(available.size());
    constexpr std::array<Side, 4> sides{Side::Right, Side::Left, Side::Below, Side::Above};

    // The side where the finder is largest, preferring left or right.
    std::optional<Side> best;
    QSize bestSize;
    for (const Side side : sides) {
        const QRect room = roomOn(side, avoid, available);
        const QSize size = wanted.boundedTo(room.size());
        if (room.isEmpty() || size.width() < smallest.width() || size.height() < smallest.height())
            continue;
        if (best && isBeside(*best) != isBeside(side))
            break;
        if (!best || size.width() * size.height() > bestSize.width() * bestSize.height()) {
            best = side;
            bestSize = size;
        }
    }
    if (best)
        return placeIn(*best, roomOn(*best, avoid, available), bestSize, avoid);

    // No side has room enough: the smallest finder in the corner of the
    // display where it covers the least of `avoid`. (How much it covers
    // grows and shrinks along each edge as a trapezoid, so the least is
    // always at a corner.) On equal cover, the first corner in this order.
    const std::array<QPoint, 4> corners{
        QPoint(available.right() - smallest.width() + 1, available.bottom() - smallest.height() + 1),
        QPoint(available.right() - smallest.width() + 1, available.top()),
        QPoint(available.left(), available.bottom() - smallest.height() + 1),
        available.topLeft(),
    };
    QRect leastCovering;
    qint64 leastCover = -1;
    for (const QPoint &corner : corners) {
        const QRect place(corner, smallest);
        const QRect covered = place & avoid;
        const qint64 cover = covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
        if (leastCover < 0 || cover < leastCover) {
            leastCovering = place;
            leastCover = cover;
        }
    }
    return leastCovering;
}

} // namespace velmora::HelpWords
