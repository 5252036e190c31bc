// The shell's flat, light-grey look: one palette and a style over Fusion that paints bar, menu
// and status backgrounds, separators, grippers, menu borders, highlights and check marks, combo
// drop buttons, the document tabs, progress bars, sliders and the tool buttons in their state
// colours. The ribbon paints with the same palette.
#pragma once

#include <QColor>
#include <QProxyStyle>

namespace shell {

namespace palette {
inline const QColor kBackground{238, 238, 238};
inline const QColor kSeparator{198, 198, 198};
inline const QColor kBorder{180, 180, 180};
inline const QColor kTabArea{240, 240, 240};
inline const QColor kLight{240, 241, 245};
inline const QColor kHot{191, 198, 217};
inline const QColor kPressed{161, 168, 187};
inline const QColor kChecked{181, 188, 207};
inline const QColor kAccent{24, 114, 190};
inline const QColor kTitle{38, 95, 172};
inline const QColor kMenuHighlight{0, 147, 209};
inline const QColor kProgress{255, 174, 0};
inline const QColor kThumbHot{200, 200, 200};
inline const QColor kThumb{180, 180, 180};
inline const QColor kGripper{151, 158, 177};
// The ribbon tab's separator (shown when the tab is squeezed).
inline const QColor kTabSeparator{140, 148, 164};
}  // namespace palette

class CMFCVisualManagerEx : public QProxyStyle {
public:
    CMFCVisualManagerEx();

    // The flat look needs more than 256 colours; otherwise the plain Fusion drawing is used for
    // the ribbon's own parts.
    static bool UseOwnLook();

    // Pieces the style draws, open to the ribbon and to checks on an image.
    static void DrawGripper(QPainter& p, const QRect& r, bool horizontal);
    static void DrawProgress(QPainter& p, const QRect& bar, int minimum, int maximum, int value);
    // A tool button's face: checked or pressed wins over hot.
    static void DrawToolButtonFace(QPainter& p, const QRect& r, bool hot, bool pressedOrChecked);
    static void DrawDocumentTab(QPainter& p, const QRect& r, bool active, bool hot);
    static void DrawTabCloseCross(QPainter& p, const QRect& r, bool hot, bool pressed);
    // A floating tool bar's frame: background, the caption strip (its top kFloatingCaption rows)
    // in the title colour with the bar's title in white, and a border-coloured frame.
    static constexpr int kFloatingCaption = 23;
    static void DrawFloatingToolbarBorder(QPainter& p, const QRect& r, const QString& title);
    // A menu label (a heading row of a menu): the background, a border-coloured line on the row
    // two pixels above its bottom; returns the colour its text is drawn in.
    static QColor DrawMenuLabel(QPainter& p, const QRect& r);
    // A slider's zoom-out (minus) or zoom-in (plus) button: a round button in the pressed, hot
    // or light colour outlined in black, with a black minus (and, zooming in, the plus's bar).
    static void DrawSliderZoomButton(QPainter& p, const QRect& r, bool zoomOut, bool hot, bool pressed,
                                     bool disabled);

    void polish(QPalette& pal) override;
    using QProxyStyle::polish;
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w = nullptr) const override;
    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p,
                     const QWidget* w = nullptr) const override;
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w = nullptr) const override;
    int pixelMetric(PixelMetric m, const QStyleOption* opt = nullptr,
                    const QWidget* w = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* opt = nullptr, const QWidget* w = nullptr,
                  QStyleHintReturn* ret = nullptr) const override;
};

}  // namespace shell
