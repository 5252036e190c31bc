// CFontComboBox: the font picker of the text dialogs. FillFonts lists the installed families once
// each, Simplified-Chinese faces first, vertical ("@") and non-scalable faces left out; every row
// is 20 pixels high and shows a TrueType mark and the name written in its own face (a symbol face
// writes its readable name first). User-interface thread only.
#pragma once

#include <QComboBox>
#include <QImage>
#include <QString>
#include <vector>

class CFontComboBox : public QComboBox {
public:
    explicit CFontComboBox(QWidget* parent = nullptr);

    struct SFace {
        QString name;
        bool chinese = false;  // has Simplified-Chinese glyphs
        bool symbol = false;   // draws symbols in place of letters
        bool scalable = true;
    };
    // The list order for faces as reported: "@" faces, non-scalable faces and repeats (the first
    // report wins) left out; Chinese faces first; otherwise the reported order.
    static std::vector<SFace> OrderFaces(const std::vector<SFace>& reported);
    // The installed faces as the font database reports them.
    static std::vector<SFace> InstalledFaces();
    // The 15 x 12 double-T mark drawn before every name (black and grey on transparency).
    static QImage TrueTypeMark();

    // Fills the list from the installed faces; the owning dialog calls it once.
    void FillFonts();
    bool IsSymbolFace(const QString& name) const;

    static constexpr int kRowHeight = 20;

private:
    std::vector<SFace> faces_;
};
