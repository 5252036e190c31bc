#include "InkPanelIns.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <cmath>

#include "common/PluginLoader.h"
#include "interfaces/ParamRecords.h"
#include "interfaces/PassBookApi.h"
#include "outside/shape/Shape.h"
#include "platform/image/Image.h"

namespace {

constexpr COLORREF kPathMarkColor = 0x00A000;  // start marks and order numbers (green)
constexpr double kArrowPixels = 7.0;

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QPointF ToView(const SDrawContext* ctx, const PointF& p) {
    return QPointF(ctx->nOriginX + p.X / ctx->dScale, ctx->nOriginY + p.Y / ctx->dScale);
}

// The outline in view pixels.
QPainterPath ViewPath(const SDrawContext* ctx, const GraphicsPath* path) {
    QPainterPath out;
    out.setFillRule(path->GetFillMode() == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    const PointF* pts = path->Points();
    const BYTE* types = path->Types();
    int n = path->GetPointCount();
    for (int i = 0; i < n; ++i) {
        BYTE kind = types[i] & PathPointTypePathTypeMask;
        if (kind == PathPointTypeStart) {
            out.moveTo(ToView(ctx, pts[i]));
        } else if (kind == PathPointTypeBezier && i + 2 < n) {
            out.cubicTo(ToView(ctx, pts[i]), ToView(ctx, pts[i + 1]), ToView(ctx, pts[i + 2]));
            i += 2;
        } else {
            out.lineTo(ToView(ctx, pts[i]));
        }
        if (types[i] & PathPointTypeCloseSubpath) out.closeSubpath();
    }
    return out;
}

bool IsHidden(const SDrawContext* ctx, COLORREF colour) {
    if (!ctx->pLayers) return false;
    SLayerParam* layer = ctx->pLayers->FindByColor(colour);
    return layer && layer->OUTPUT == 0;
}

// The picture as a 32-bit QImage (a deep copy).
QImage ToQImage(const vl::Image& src) {
    int w = src.GetWidth(), h = src.GetHeight();
    QImage out(w, h, QImage::Format_ARGB32);
    if (src.GetBpp() == 32) {
        for (int y = 0; y < h; ++y) memcpy(out.scanLine(y), src.GetBits(y), static_cast<size_t>(w) * 4);
        return out;
    }
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            vl::ImageColor c = src.GetPixelColor(x, y);
            row[x] = qRgba(c.r, c.g, c.b, c.a);
        }
    }
    return out;
}

void DrawImage(QPainter& p, const SDrawContext* ctx, CShapeImage* shape) {
    vl::Image* image = shape->GetImage();
    if (!image || !image->IsValid()) return;
    PointF c[4];
    shape->GetCorners(c);
    QPointF tl = ToView(ctx, c[0]), tr = ToView(ctx, c[1]), bl = ToView(ctx, c[3]);
    double w = image->GetWidth(), h = image->GetHeight();
    // The affine map taking the picture's pixel rectangle onto its three corners.
    QTransform t((tr.x() - tl.x()) / w, (tr.y() - tl.y()) / w, (bl.x() - tl.x()) / h, (bl.y() - tl.y()) / h,
                 tl.x(), tl.y());
    p.save();
    p.setTransform(t, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QPointF(0, 0), ToQImage(*image));
    p.restore();
}

// The order number and an arrow along the first segment of the outline.
void DrawPathMarks(QPainter& p, const SDrawContext* ctx, const GraphicsPath* path, int order) {
    int n = path->GetPointCount();
    if (n < 2) return;
    QPointF a = ToView(ctx, path->Points()[0]);
    QPointF b = a;
    for (int i = 1; i < n && b == a; ++i) b = ToView(ctx, path->Points()[i]);
    QColor mark = ToQColor(kPathMarkColor);
    p.setPen(QPen(mark, 1));
    p.setBrush(mark);
    p.drawEllipse(a, 2.5, 2.5);
    double dx = b.x() - a.x(), dy = b.y() - a.y(), len = std::hypot(dx, dy);
    if (len > 0) {
        dx /= len;
        dy /= len;
        QPointF tip = a + QPointF(dx, dy) * std::min(len, kArrowPixels * 2);
        QPointF back = tip - QPointF(dx, dy) * kArrowPixels;
        QPointF side(-dy * kArrowPixels / 2, dx * kArrowPixels / 2);
        QPolygonF arrow;
        arrow << tip << back + side << back - side;
        p.drawPolygon(arrow);
    }
    if (order > 0) p.drawText(a + QPointF(4, -4), QString::number(order));
    p.setBrush(Qt::NoBrush);
}

}  // namespace

void CInkPanelIns::Draw(CShape* shape, SDrawContext* ctx, int order) {
    auto* p = static_cast<QPainter*>(ctx->pDC);
    if (!shape || !p || !(ctx->dScale > 0.0)) return;
    if (IsHidden(ctx, shape->GetColor())) return;
    int kind = shape->GetShapeType();
    if (kind == SHAPE_TYPE_GROUP) {
        CShapeList* members = static_cast<CShapeGroup*>(shape)->GetShapeList();
        for (int i = 0; members && i < members->GetCount(); ++i) Draw(members->GetShape(i), ctx, 0);
        return;
    }
    // Shapes wholly outside the area being drawn cost nothing more.
    RectF box = shape->GetRect(0);
    QRectF view(ctx->nOriginX + box.X / ctx->dScale - 2, ctx->nOriginY + box.Y / ctx->dScale - 2,
                box.Width / ctx->dScale + 4, box.Height / ctx->dScale + 4);
    if (ctx->nWidth > 0 && ctx->nHeight > 0 &&
        !view.intersects(QRectF(ctx->nLeft, ctx->nTop, ctx->nWidth, ctx->nHeight)))
        return;
    if (kind == SHAPE_TYPE_IMAGE) {
        DrawImage(*p, ctx, static_cast<CShapeImage*>(shape));
        return;
    }
    // Pen and hints are set for each outline (no save/restore: it costs more than the outline).
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(QPen(ToQColor(shape->GetColor()), 1));
    p->setBrush(Qt::NoBrush);
    p->drawPath(ViewPath(ctx, shape->GetPath()));
    if (ctx->bShowPath && !ctx->bPlain && kind == SHAPE_TYPE_VECTOR)
        DrawPathMarks(*p, ctx, shape->GetPath(), order);
}

int CInkPanelIns::DrawShapeList(CShapeList* list, SDrawContext* context) {
    if (!list || !context) return 0;
    for (int i = 0; i < list->GetCount(); ++i) Draw(list->GetShape(i), context, i + 1);
    return 0;
}

int CInkPanelIns::DrawShape(CShape* shape, SDrawContext* context) {
    if (context) Draw(shape, context, 0);
    return 0;
}

VL_PLUGIN_EXPORTS(CInkPanelIns, CInkPanelApi)
