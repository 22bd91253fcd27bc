#pragma once

#include "plate/KnotDrawing.h"

#include <gtest/gtest.h>

#include <string>

// A test of drawing runs on both of the painter's paths: with the wide stores where the
// processor has them, and on the plain path, which such a processor never takes otherwise.
class KnotPaths : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        knot::SetWideKnotDrawing(GetParam());
        ASSERT_TRUE(GetParam() || !knot::WideKnotDrawing());
    }
    void TearDown() override { knot::SetWideKnotDrawing(true); }

public:
    static std::string Name(const testing::TestParamInfo<bool> &info) { return info.param ? "Wide" : "Plain"; }
};
