#pragma once
// Per-user store of the main window's placement values: decimal numbers and one text
// under fixed names. The Linux store is an INI file under the user's config folder.

#include <QString>
#include <optional>

namespace verolith::platform {

class PlacementStore {
public:
    virtual ~PlacementStore() = default;
    // The stored text of a value, or nothing when absent.
    virtual std::optional<QString> value(const QString& name) const = 0;
    virtual bool setValue(const QString& name, const QString& text) = 0;
};

} // namespace verolith::platform
