/*
 * Keeps values in a public map that tests can seed and inspect; with failWrites set each write
 * reports failure and leaves the map untouched.
 */
#pragma once
// In-memory placement store for tests; writes can be made to fail.

#include "platform/placement_store.h"

#include <map>

namespace verolith::platform {

class FakePlacementStore : public PlacementStore {
public:
    // A name never written gives nullopt, not an empty string.
    [[nodiscard]] std::optional<QString> value(const QString& name) const override
    {
        auto it = values.find(name);
        if (it == values.end())
            return std::nullopt;
        return it->second;
    }
    [[nodiscard]] bool setValue(const QString& name, const QString& text) override
    {
        if (failWrites)
            return false;
        values[name] = text;
        return true;
    }

    std::map<QString, QString> values;
    bool failWrites = false;
};

} // namespace verolith::platform
