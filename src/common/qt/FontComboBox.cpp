/*
 * A font picker whose list holds the installed scalable families, Simplified Chinese ones first. A
 * custom delegate draws each row with a two-T mark and the name in its own face, and for symbol
 * faces puts the readable name first. FillFonts gathers the faces through InstalledFaces, orders
 * them with OrderFaces and keeps them in faces_, which the delegate queries through IsSymbolFace
 * while painting; until FillFonts has run, no face counts as a symbol face. The popup's minimum
 * width is measured from the same texts the delegate draws.
 */
#include "FontComboBox.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QStyledItemDelegate>
#include <set>

namespace {

class CFontItemDelegate : public QStyledItemDelegate {
public:
    CFontItemDelegate(CFontComboBox* box)
        : QStyledItemDelegate(box), box_(box), mark_(CFontComboBox::TrueTypeMark()) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // The extra 17 pixels make room for the mark column on the left (the 15-pixel image plus a
        // gap); every row gets the same fixed height.
        return {s.width() + 17, CFontComboBox::kRowHeight};
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
        const QColor ink =
            selected ? option.palette.highlightedText().color() : option.palette.text().color();
        if (option.state & QStyle::State_HasFocus) {
            // The row with the keyboard focus: a dotted rectangle along its edge.
            p->setPen(QPen(ink, 1, Qt::DotLine));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r.adjusted(0, 0, -1, -1));
        }
        p->setPen(ink);
        p->drawImage(r.left(), r.top() + (r.height() - mark_.height()) / 2, mark_);
        int left = r.left() + 17;
        const QString name = index.data(Qt::DisplayRole).toString();
        if (box_->IsSymbolFace(name)) {
            // A symbol face shows no letters: the readable name goes first.
            p->setFont(option.font);
            p->drawText(QRect(left, r.top(), r.right() - left, r.height()), Qt::AlignVCenter, name);
            // The 4-pixel gap separates the readable name from the same name drawn in the symbol
            // face.
            left += QFontMetrics(option.font).horizontalAdvance(name) + 4;
        }
        QFont face(name);
        face.setPixelSize(14);
        p->setFont(face);
        p->drawText(QRect(left, r.top(), std::max(0, r.right() - left), r.height()), Qt::AlignVCenter, name);
        p->restore();
    }

private:
    CFontComboBox* box_;
    QImage mark_;
};

}  // namespace

CFontComboBox::CFontComboBox(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new CFontItemDelegate(this));
}

std::vector<CFontComboBox::SFace> CFontComboBox::OrderFaces(const std::vector<SFace>& reported) {
    std::vector<SFace> chinese, others;
    std::set<QString> seen;
    for (const SFace& face : reported) {
        // Names containing '@' and faces that cannot scale are dropped, and the first report of a
        // name decides its group. Example: A (other), B (Chinese), A (Chinese), C@ gives B, A.
        if (face.name.isEmpty() || face.name.contains(QLatin1Char('@')) || !face.scalable) continue;
        if (!seen.insert(face.name).second) continue;
        (face.chinese ? chinese : others).push_back(face);
    }
    chinese.insert(chinese.end(), others.begin(), others.end());
    return chinese;
}

std::vector<CFontComboBox::SFace> CFontComboBox::InstalledFaces() {
    std::vector<SFace> faces;
    for (const QString& family : QFontDatabase::families()) {
        SFace f;
        f.name = family;
        const auto systems = QFontDatabase::writingSystems(family);
        f.chinese = systems.contains(QFontDatabase::SimplifiedChinese);
        f.symbol = systems.contains(QFontDatabase::Symbol);
        f.scalable = QFontDatabase::isScalable(family);
        faces.push_back(f);
    }
    return faces;
}

QImage CFontComboBox::TrueTypeMark() {
    QImage mark(15, 12, QImage::Format_ARGB32);
    mark.fill(Qt::transparent);
    QPainter p(&mark);
    // Two overlapping T letters: the grey one behind, up and left; the black one in front.
    auto drawT = [&](int x, int y, QColor c) {
        // Each T is an 8 by 2 bar over a 2 by 8 stem; the black one at (6, 4) reaches x 13 and y
        // 11, inside the 15 by 12 image.
        p.fillRect(x, y, 8, 2, c);
        p.fillRect(x + 3, y, 2, 8, c);
    };
    drawT(1, 1, QColor(0x80, 0x80, 0x80));
    drawT(6, 4, Qt::black);
    return mark;
}

void CFontComboBox::FillFonts() {
    faces_ = OrderFaces(InstalledFaces());
    clear();
    int widest = 0;
    const QFontMetrics metrics(font());
    for (const SFace& face : faces_) {
        int w = metrics.horizontalAdvance(face.name);
        if (face.symbol) {
            QFont own(face.name);
            own.setPixelSize(14);
            w += QFontMetrics(own).horizontalAdvance(face.name);
        }
        widest = std::max(widest, w);
        addItem(face.name);
    }
    // Leaves room for the widest text plus the mark column (17) and 24 more pixels.
    view()->setMinimumWidth(widest + 17 + 24);
}

bool CFontComboBox::IsSymbolFace(const QString& name) const {
    for (const SFace& face : faces_)
        if (face.name == name) return face.symbol;
    return false;
}
