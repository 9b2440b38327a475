/*
 * Looks up interface texts by string key and by numeric id, and expects an empty text for unknown
 * ones.
 */
#include <gtest/gtest.h>

#include "ui/UiText.h"

TEST(UiText, KeysAndIdsGiveTheirTableText) {
  EXPECT_EQ(ui::Text("BTN_OK"), QStringLiteral("OK"));
  EXPECT_EQ(ui::Text(std::string("DLG_CANOPY_DEGREES")), QStringLiteral("\u00B0"));
  EXPECT_EQ(ui::Text(63781u), QStringLiteral("45\u00B0"));
  EXPECT_TRUE(ui::Text("NO_SUCH_TEXT_KEY").isEmpty());
  EXPECT_TRUE(ui::Text(1u).isEmpty());
}
