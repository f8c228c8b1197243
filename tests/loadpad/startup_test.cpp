// Loadpad starts as KV and the companions do: the framework's standard buttons of its message
// boxes read 确定/取消/是/否 (the editor's own texts are the program's and stay as they are).
#include "loadpad/app.h"

#include "corekit.h"

#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(LoadpadStartUp, FrameworkButtonsInChinese) {
    const std::string exePath = G_strExePath;
    COskwApp::StartProgram();
    G_strExePath = exePath;
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes |
                           QMessageBox::No);
    auto text = [&box](QMessageBox::StandardButton b) {
        return box.button(b)->text().remove(QLatin1Char('&'));
    };
    EXPECT_TRUE(text(QMessageBox::Ok).startsWith(QStringLiteral("确定")))
        << text(QMessageBox::Ok).toStdString();
    EXPECT_TRUE(text(QMessageBox::Cancel).startsWith(QStringLiteral("取消")));
    EXPECT_TRUE(text(QMessageBox::Yes).startsWith(QStringLiteral("是")));
    EXPECT_TRUE(text(QMessageBox::No).startsWith(QStringLiteral("否")));
}
