// GNOME's accessibility setting for high contrast, through GSettings. GIO comes first: Qt's
// keyword macros would break its headers.
#include <gio/gio.h>

#include <memory>

namespace tarvesk {

bool GnomeAsksForHighContrast() {
    constexpr const char* schemaId = "org.gnome.desktop.a11y.interface";
    constexpr const char* key = "high-contrast";
    // Not owned: the default source lives as long as the process.
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source)
        return false;
    // Without the schema GSettings would end the process rather than answer.
    const std::unique_ptr<GSettingsSchema, decltype(&g_settings_schema_unref)> schema(
        g_settings_schema_source_lookup(source, schemaId, TRUE), &g_settings_schema_unref);
    if (!schema || !g_settings_schema_has_key(schema.get(), key))
        return false;
    const std::unique_ptr<GSettings, decltype(&g_object_unref)> settings(
        g_settings_new_full(schema.get(), nullptr, nullptr), &g_object_unref);
    return settings && g_settings_get_boolean(settings.get(), key);
}

} // namespace tarvesk
