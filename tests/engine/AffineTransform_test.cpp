/*
 * Applies a transform, then its inverse, and expects the starting point back.
 */
#include <gtest/gtest.h>
#include "engine/math/AffineTransform.hpp"
TEST(AffineTransform, InverseUndoesTransform){ engine::AffineTransform t{2,0,0,3,5,7}; auto p=t.inverse().apply(t.apply({1,2})); EXPECT_FLOAT_EQ(p.x,1); EXPECT_FLOAT_EQ(p.y,2);}
