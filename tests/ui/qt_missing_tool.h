/*
 * Lets window tests treat a missing external tool as a skip by default. When the
 * VEROLITH_REQUIRE_TOOLS environment variable asks for the tools, the same case is a failure
 * instead.
 */
#pragma once
// The window tests' form of MISSING_TOOL: a test whose tool is missing skips, but
// fails where the tools are promised (VEROLITH_REQUIRE_TOOLS=1).

#include <QTest>

#include <cstdlib>
#include <string_view>

namespace verolith::testsupport {

inline bool qtToolsRequired()
{
    const char* required = std::getenv("VEROLITH_REQUIRE_TOOLS");
    // The flag is set by any non-empty value other than "0", so "1" or "yes" require the tools
    // while "" or "0" do not.
    return required && *required && std::string_view(required) != "0";
}

} // namespace verolith::testsupport

// The do/while(0) makes the macro a single statement even after an unbraced if. QFAIL returns from
// the test function, so QSKIP is reached only when the tools are not required. `name` must be a
// string literal because it is joined to adjacent literals.
#define QT_REQUIRE_TOOL(available, name)                                                                               \
    do {                                                                                                               \
        if (!(available)) {                                                                                            \
            if (::verolith::testsupport::qtToolsRequired())                                                            \
                QFAIL(name " is not installed, and this run requires it");                                             \
            QSKIP(name " is not installed");                                                                           \
        }                                                                                                              \
    } while (0)
