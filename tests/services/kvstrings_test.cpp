// The constant name tables the modules index by number: sizes and the entries that mark their ends.
#include "services/kvstrings.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

TEST(NameTables, SizesAndBoundaryEntries) {
    EXPECT_EQ(std::size(G_strBianJie), 4u);
    EXPECT_EQ(std::string(G_strBianJie[3]), "");
    EXPECT_EQ(std::size(G_strLiningTypes), 17u);
    EXPECT_EQ(std::string(G_strLiningTypes[0]), "圆形");
    EXPECT_EQ(std::string(G_strLiningTypes[14]), "曲墙"); // last type that can be computed
    EXPECT_EQ(std::string(G_strLiningTypes[16]), "其他");
    EXPECT_EQ(std::string(LiningTypeName(16)), "其他");
    for (int outside : {-1, 17})
        EXPECT_EQ(std::string(LiningTypeName(outside)), "") << outside;
    EXPECT_EQ(std::string(G_strLiningCodes[1]), "砼规范GB50010-2002");
    EXPECT_EQ(std::string(G_strLoadSituations[2]), "常武组合");
    EXPECT_EQ(std::string(G_strSupportTypes[2]), "弹性支座");
    EXPECT_EQ(std::string(G_strJianBianTypes[2]), "横轴长圆");
    EXPECT_EQ(std::string(G_strMkqSides[3]), "下");
    EXPECT_EQ(std::string(G_strNoYes[1]), "是");
}
