#pragma once
// Tests that need a tool from Debian's packages (zip, arj, gcab, lame, xorriso, ...):
// skipped on a machine without it, but failed where the tools are promised, so that a
// CI machine missing one cannot pass by skipping. CI sets VEROLITH_REQUIRE_TOOLS=1.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace verolith::testsupport {

inline bool toolsRequired()
{
    const char* required = std::getenv("VEROLITH_REQUIRE_TOOLS");
    return required && *required && std::string_view(required) != "0";
}

} // namespace verolith::testsupport

#define MISSING_TOOL(name)                                                                                             \
    do {                                                                                                               \
        if (::verolith::testsupport::toolsRequired())                                                                  \
            FAIL() << name << " is not installed, and this run requires it";                                           \
        GTEST_SKIP() << name << " is not installed";                                                                   \
    } while (0)
