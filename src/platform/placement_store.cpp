/*
 * Reads and writes the window placement through any PlacementStore. Each value is kept as text
 * under a fixed name, numbers as decimals, and numbers are read back through
 * store::placementNumber.
 */
#include "platform/placement_store.h"

namespace verolith::platform {
namespace {

// Names are converted as Latin-1, one character per byte.
QString nameOf(std::string_view name) { return QString::fromLatin1(name.data(), qsizetype(name.size())); }

std::int32_t readNumber(const PlacementStore& store, std::string_view name)
{
    auto text = store.value(nameOf(name));
    // An absent value gives -1 without any conversion.
    if (!text)
        return -1;
    std::string bytes = text->toStdString();
    return store::placementNumber(std::string_view(bytes));
}

} // namespace

store::StoredPlacement readWindowPlacement(const PlacementStore& store)
{
    store::StoredPlacement p;
    p.geometry.width = readNumber(store, store::kWindowWidthName);
    p.geometry.height = readNumber(store, store::kWindowHeightName);
    p.geometry.left = readNumber(store, store::kWindowLeftName);
    p.geometry.top = readNumber(store, store::kWindowTopName);
    p.maximized = readNumber(store, store::kWindowMaxName);
    // An absent components size leaves that field at its default.
    if (auto sizes = store.value(nameOf(store::kComponentsSizeName)))
        p.componentsSize = sizes->toStdString();
    return p;
}

bool writeWindowPlacement(PlacementStore& store, const store::WindowGeometry& geometry, bool maximized,
                          const store::ComponentSizes& sizes)
{
    bool ok = store.setValue(nameOf(store::kWindowWidthName), QString::number(geometry.width));
    // The store call comes before && ok, so every value is still written after an earlier failure,
    // and ok stays false once any write fails.
    ok = store.setValue(nameOf(store::kWindowHeightName), QString::number(geometry.height)) && ok;
    ok = store.setValue(nameOf(store::kWindowLeftName), QString::number(geometry.left)) && ok;
    ok = store.setValue(nameOf(store::kWindowTopName), QString::number(geometry.top)) && ok;
    ok = store.setValue(nameOf(store::kWindowMaxName), maximized ? QStringLiteral("1") : QStringLiteral("0")) && ok;
    ok = store.setValue(nameOf(store::kComponentsSizeName), QString::fromStdString(store::formatComponentSizes(sizes)))
         && ok;
    return ok;
}

} // namespace verolith::platform
