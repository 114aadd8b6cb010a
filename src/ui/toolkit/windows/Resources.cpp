// The pictures compiled into the program as Windows resources, found by FindResource.
#include <windows.h>

#include "ui/toolkit/Services.h"

namespace tk {

namespace {

// Adds every resource of type "CUSTOM" with a numeric name to `table`.
BOOL CALLBACK AddResource(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
    (void)type;
    if (!IS_INTRESOURCE(name))
        return TRUE;
    HRSRC found = FindResourceW(module, name, L"CUSTOM");
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return TRUE;
    auto* table = reinterpret_cast<std::vector<Resource>*>(param);
    table->push_back({static_cast<int>(reinterpret_cast<ULONG_PTR>(name)), "CUSTOM",
                      static_cast<const std::uint8_t*>(data),
                      static_cast<std::size_t>(SizeofResource(module, found))});
    return TRUE;
}

} // namespace

const std::vector<Resource>& EmbeddedResources() {
    // Loaded resources stay mapped as long as the program runs, so the table may point into
    // them; it is read once. Not const: a fault test may change an entry for a while.
    static std::vector<Resource> table = [] {
        std::vector<Resource> t;
        EnumResourceNamesW(GetModuleHandleW(nullptr), L"CUSTOM", AddResource,
                           reinterpret_cast<LONG_PTR>(&t));
        return t;
    }();
    return table;
}

} // namespace tk
