// Qt's own texts follow the program's language: Qt's shipped translations are loaded for the
// language folder and dropped again for English.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>

#include "platform/qt/QtTranslations.h"

namespace {

QString CancelText() {
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text().remove('&');
}

TEST(QtTranslations, StandardButtonsFollowTheLanguage) {
    struct Case {
        const char* folder;
        const char* locale;
    } cases[] = {{"Chs", "zh_CN"}, {"Cht", "zh_TW"}, {"En", "en"}, {"Xx", ""}, {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(vl::QtLocaleOf(c.folder), c.locale) << c.folder;

    const QString english = CancelText();
    ASSERT_TRUE(vl::UseQtTranslations("Chs"));
    EXPECT_EQ(CancelText(), QString::fromUtf8("取消"));
    EXPECT_TRUE(vl::UseQtTranslations("En"));  // English needs nothing and drops the Chinese
    EXPECT_EQ(CancelText(), english);
    ASSERT_TRUE(vl::UseQtTranslations("Chs"));
    EXPECT_FALSE(vl::UseQtTranslations("Xx"));  // unknown: Qt's own English
    EXPECT_EQ(CancelText(), english);
}

}  // namespace
