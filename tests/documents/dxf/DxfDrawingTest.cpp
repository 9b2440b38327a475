#include <gtest/gtest.h>
#include "documents/dxf/DxfDrawing.h"
TEST(DxfDrawing, Placeholder) { EXPECT_TRUE(DxfDrawingCreate()); }
