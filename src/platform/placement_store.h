#pragma once
// Per-user store of the main window's placement values: decimal numbers and one text
// under fixed names. The Linux store is an INI file under the user's config folder.

#include "store/window_placement.h"

#include <QString>
#include <optional>

namespace verolith::platform {

class PlacementStore {
public:
    virtual ~PlacementStore() = default;
    // The stored text of a value, or nothing when absent.
    [[nodiscard]] virtual std::optional<QString> value(const QString& name) const = 0;
    // False when the value could not be stored.
    [[nodiscard]] virtual bool setValue(const QString& name, const QString& text) = 0;
};

// The six values as stored; numbers that are absent or unreadable come back as -1.
store::StoredPlacement readWindowPlacement(const PlacementStore& store);

// Stores the window's geometry, its maximized state and the panel sizes. Called on
// closing only after the settings were saved. False when a value was not stored.
[[nodiscard]] bool writeWindowPlacement(PlacementStore& store, const store::WindowGeometry& geometry, bool maximized,
                                        const store::ComponentSizes& sizes);

} // namespace verolith::platform
