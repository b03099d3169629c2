// The editor's page, compiled in at build time (see serve.cmake): each asset's bytes
// followed by a NUL, and its size without it.
#pragma once

#include <cstddef>

namespace orlcli::page_assets {
extern const unsigned char index_html[];
extern const std::size_t index_html_size;
extern const unsigned char app_js[];
extern const std::size_t app_js_size;
extern const unsigned char style_css[];
extern const std::size_t style_css_size;
}  // namespace orlcli::page_assets
