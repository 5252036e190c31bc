#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstring>

#include "Shape.h"
#include "ShapeIO.h"
#include "platform/Utf8.h"
#include "platform/geometry/qt/QtPath.h"

namespace {

// Outlines are taken at this pixel size and scaled to the record's height (mm).
constexpr double kReferencePixels = 200.0;

void SetFace(SText& t, const std::string& face) {
    std::memset(t.szFaceName, 0, sizeof(t.szFaceName));
    const std::string cut = vl::Utf8CutBytes(face, sizeof(t.szFaceName) - 1);
    std::memcpy(t.szFaceName, cut.data(), cut.size());
}

std::string FaceOf(const SText& t) {
    return std::string(t.szFaceName, strnlen(t.szFaceName, sizeof(t.szFaceName)));
}

// The text's outline in mm with the first line's box at (0, 0).
GraphicsPath BuildOutline(const SText& rec, const std::string& text) {
    GraphicsPath out;
    if (!QGuiApplication::instance() || text.empty() || !(rec.dHeight > 0.0)) return out;
    QFont font(QString::fromUtf8(FaceOf(rec).c_str()));
    font.setPixelSize(static_cast<int>(kReferencePixels));
    font.setBold(rec.bBold != 0);
    font.setItalic(rec.bItalic != 0);
    font.setUnderline(rec.bUnderline != 0);
    font.setStyleStrategy(QFont::PreferOutline);
    QFontMetricsF fm(font);
    QString all = QString::fromUtf8(text.c_str());
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = all.split(QLatin1Char('\n'));
    QPainterPath qp;
    const double lineStep = fm.lineSpacing();
    if (!rec.bVertical) {
        for (int i = 0; i < lines.size(); ++i)
            qp.addText(QPointF(0, fm.ascent() + i * lineStep), font, lines[i]);
    } else {
        // Columns from right to left, characters top to bottom, each centred in its column.
        const double colStep = fm.height();
        for (int i = 0; i < lines.size(); ++i) {
            double x = -i * colStep;
            double y = 0;
            const QString& line = lines[i];
            for (int k = 0; k < line.size(); ++k) {
                int len = (line[k].isHighSurrogate() && k + 1 < line.size()) ? 2 : 1;
                QString ch = line.mid(k, len);
                double w = fm.horizontalAdvance(ch);
                qp.addText(QPointF(x + (colStep - w) / 2.0, y + fm.ascent()), font, ch);
                y += lineStep;
                k += len - 1;
            }
        }
        qp.translate((lines.size() - 1) * colStep, 0);
    }
    vl::AppendQPainterPath(out, qp);
    out.SetFillMode(FillModeWinding);
    double s = rec.dHeight / kReferencePixels;
    double e[6] = {s, 0, 0, s, 0, 0};
    Matrix m;
    m.SetElementsDouble(e);
    out.Transform(&m);
    return out;
}

}  // namespace

CShapeText::CShapeText() {
    text_.pText = textBuf_.data();
}

CShapeText::CShapeText(const CShapeText& other)
    : CShape(other), text_(other.text_), textBuf_(other.textBuf_), place_(other.place_) {
    text_.pText = textBuf_.data();
}

CShapeText::~CShapeText() = default;

ESHAPE_TYPE CShapeText::GetShapeType() const {
    return SHAPE_TYPE_TEXT;
}

CShape* CShapeText::Clone() const {
    return new CShapeText(*this);
}

BOOL CShapeText::Copy(const CShape* from) {
    if (!from || from->GetShapeType() != SHAPE_TYPE_TEXT) return FALSE;
    const CShapeText* t = static_cast<const CShapeText*>(from);
    if (t == this) return TRUE;
    CopyBase(*t);
    text_ = t->text_;
    textBuf_ = t->textBuf_;
    text_.pText = textBuf_.data();
    place_ = t->place_;
    return TRUE;
}

BOOL CShapeText::Hit(Point pixel, double zoom) {
    if (!(zoom > 0.0) || path_.GetPointCount() == 0) return FALSE;
    RectF r = GetRect(0);
    float tol = static_cast<float>(4.0 * zoom);
    r.Inflate(tol, tol);
    return r.Contains(static_cast<float>(pixel.X * zoom), static_cast<float>(pixel.Y * zoom)) ? TRUE : FALSE;
}

BOOL CShapeText::Contains(const PointF& point) const {
    if (path_.GetPointCount() == 0) return FALSE;
    RectF r = GetRect(0);
    return point.X >= r.X && point.X <= r.GetRight() && point.Y >= r.Y && point.Y <= r.GetBottom() ? TRUE
                                                                                                   : FALSE;
}

BOOL CShapeText::IsClose() const {
    return path_.GetPointCount() > 0 ? TRUE : FALSE;
}

BOOL CShapeText::Close(double) {
    return IsClose();
}

SText CShapeText::GetText() const {
    SText copy = text_;
    copy.pText = new char[textBuf_.size() + 1];
    std::memcpy(copy.pText, textBuf_.c_str(), textBuf_.size() + 1);
    return copy;
}

void CShapeText::FreeText(SText& text) {
    delete[] text.pText;
    text.pText = nullptr;
}

void CShapeText::SetText(const SText& text) {
    std::string s = text.pText ? std::string(text.pText) : std::string();
    text_ = text;
    text_.szFaceName[sizeof(text_.szFaceName) - 1] = 0;
    SetFace(text_, FaceOf(text_));
    textBuf_ = std::move(s);
    text_.pText = textBuf_.data();
    Rebuild();
}

void CShapeText::Rebuild() {
    path_ = BuildOutline(text_, textBuf_);
    path_.Transform(&place_);
}

void CShapeText::SaveBody(vl::ByteWriter& out) const {
    shapeio::WriteStr(out, textBuf_);
    out.WriteI32(text_.nReserved);
    shapeio::WriteStr(out, FaceOf(text_));
    out.WriteI32(text_.bBold);
    out.WriteI32(text_.bItalic);
    out.WriteI32(text_.bUnderline);
    out.WriteF64(text_.dHeight);
    out.WriteI32(text_.bVertical);
    double e[6];
    place_.GetElementsDouble(e);
    for (double v : e) out.WriteF64(v);
}

BOOL CShapeText::ReadBody(vl::ByteReader& in, uint32_t) {
    std::string text, face;
    SText rec;
    double e[6] = {};
    shapeio::ReadStr(in, text);
    in.ReadI32(rec.nReserved);
    shapeio::ReadStr(in, face);
    in.ReadInt(rec.bBold);
    in.ReadInt(rec.bItalic);
    in.ReadInt(rec.bUnderline);
    in.ReadF64(rec.dHeight);
    in.ReadInt(rec.bVertical);
    for (double& v : e) in.ReadF64(v);
    if (!in.Ok() || face.size() >= sizeof(rec.szFaceName)) return FALSE;
    for (double v : e)
        if (!std::isfinite(v)) return FALSE;
    if (text.find('\0') != std::string::npos) return FALSE;
    SetFace(rec, face);
    text_ = rec;
    textBuf_ = std::move(text);
    text_.pText = textBuf_.data();
    place_.SetElementsDouble(e);
    // The stored outline is kept as it was written (the fonts of this machine may differ).
    return TRUE;
}

void CShapeText::ApplyMatrix(const Matrix& m, bool) {
    path_.Transform(&m);
    place_.Multiply(&m, MatrixOrderAppend);
}
