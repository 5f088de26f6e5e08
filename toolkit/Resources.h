#pragma once

// The executable's resources, compiled in as XPM data. Qt reads XPM data
// directly, where its image readers would first scan every image-format plugin.
extern const char *const *const MAINICON;
extern const char *const *const TYPEIN;
