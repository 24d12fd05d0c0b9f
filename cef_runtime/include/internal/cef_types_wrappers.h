// Plain structures of the API and their C++ wrappers: URL parts, input events,
// geometry, composition underlines, screen information, and the settings of the
// runtime, a browser and a window, and calendar time (CefTime). C structures
// with cef_string_t members own their text; the wrappers free it and copy it
// deeply. As in the C API, such members take no std::string assignment.
#ifndef CEF_INCLUDE_INTERNAL_CEF_TYPES_WRAPPERS_H_
#define CEF_INCLUDE_INTERNAL_CEF_TYPES_WRAPPERS_H_

#include "include/internal/cef_string.h"
#include "include/internal/cef_time.h"
#include "include/internal/cef_types.h"

// ARGB colour, 8 bits per component.
typedef uint32 cef_color_t;
#define CefColorGetA(color) (((color) >> 24) & 0xFF)
#define CefColorGetR(color) (((color) >> 16) & 0xFF)
#define CefColorGetG(color) (((color) >> 8) & 0xFF)
#define CefColorGetB(color) (((color) >> 0) & 0xFF)
#define CefColorSetARGB(a, r, g, b)                                         \
  static_cast<cef_color_t>(                                                 \
      (static_cast<unsigned>(a) << 24) | (static_cast<unsigned>(r) << 16) | \
      (static_cast<unsigned>(g) << 8) | (static_cast<unsigned>(b) << 0))

// Tri-state of browser settings.
typedef enum {
  STATE_DEFAULT = 0,
  STATE_ENABLED,
  STATE_DISABLED,
} cef_state_t;

// Native window handle of the host platform (opaque here).
typedef void* cef_window_handle_t;
typedef cef_window_handle_t CefWindowHandle;
// A platform cursor (an NSCursor on macOS); the runtime hands out null.
typedef void* cef_cursor_handle_t;
typedef cef_cursor_handle_t CefCursorHandle;

///////////////////////////////////////////////////////////////////////////////
// URL parts.

typedef struct _cef_urlparts_t {
  cef_string_t spec;    // The whole canonical URL.
  cef_string_t scheme;  // Lower case, without ':'.
  cef_string_t username;
  cef_string_t password;
  cef_string_t host;    // Lower case.
  cef_string_t port;    // Empty when it is the scheme's default.
  cef_string_t origin;  // scheme://host[:port]/ for hierarchical URLs.
  cef_string_t path;    // "/" at least for hierarchical URLs.
  cef_string_t query;   // Without '?'.
} cef_urlparts_t;

class CefURLParts : public cef_urlparts_t {
 public:
  CefURLParts() : cef_urlparts_t{} {}
  CefURLParts(const CefURLParts& other) : cef_urlparts_t{} { *this = other; }
  CefURLParts& operator=(const CefURLParts& other);
  ~CefURLParts() { Clear(); }
  // Frees every member.
  void Clear();
};

///////////////////////////////////////////////////////////////////////////////
// Input events.

typedef struct _cef_mouse_event_t {
  int x;
  int y;
  uint32 modifiers;  // cef_event_flags_t bits.
} cef_mouse_event_t;

class CefMouseEvent : public cef_mouse_event_t {
 public:
  CefMouseEvent() : cef_mouse_event_t{} {}
  CefMouseEvent(const cef_mouse_event_t& r)  // NOLINT: implicit by design
      : cef_mouse_event_t(r) {}
  CefMouseEvent(int x, int y, uint32 modifiers)
      : cef_mouse_event_t{x, y, modifiers} {}
};

typedef struct _cef_key_event_t {
  cef_key_event_type_t type;
  uint32 modifiers;  // cef_event_flags_t bits.
  int windows_key_code;
  int native_key_code;
  int is_system_key;
  char16 character;
  char16 unmodified_character;
  int focus_on_editable_field;
} cef_key_event_t;

class CefKeyEvent : public cef_key_event_t {
 public:
  CefKeyEvent() : cef_key_event_t{} {}
  CefKeyEvent(const cef_key_event_t& r)  // NOLINT: implicit by design
      : cef_key_event_t(r) {}
};

///////////////////////////////////////////////////////////////////////////////
// Geometry.

typedef struct _cef_point_t {
  int x;
  int y;
} cef_point_t;

class CefPoint : public cef_point_t {
 public:
  CefPoint() : cef_point_t{} {}
  CefPoint(const cef_point_t& r) : cef_point_t(r) {}  // NOLINT
  CefPoint(int x, int y) : cef_point_t{x, y} {}
  void Set(int x_val, int y_val) { x = x_val, y = y_val; }
};
inline bool operator==(const CefPoint& a, const CefPoint& b) {
  return a.x == b.x && a.y == b.y;
}
inline bool operator!=(const CefPoint& a, const CefPoint& b) {
  return !(a == b);
}

typedef struct _cef_size_t {
  int width;
  int height;
} cef_size_t;

class CefSize : public cef_size_t {
 public:
  CefSize() : cef_size_t{} {}
  CefSize(const cef_size_t& r) : cef_size_t(r) {}  // NOLINT
  CefSize(int width, int height) : cef_size_t{width, height} {}
  bool IsEmpty() const { return width <= 0 || height <= 0; }
  void Set(int width_val, int height_val) {
    width = width_val, height = height_val;
  }
};
inline bool operator==(const CefSize& a, const CefSize& b) {
  return a.width == b.width && a.height == b.height;
}
inline bool operator!=(const CefSize& a, const CefSize& b) {
  return !(a == b);
}

typedef struct _cef_rect_t {
  int x;
  int y;
  int width;
  int height;
} cef_rect_t;

class CefRect : public cef_rect_t {
 public:
  CefRect() : cef_rect_t{} {}
  CefRect(const cef_rect_t& r) : cef_rect_t(r) {}  // NOLINT
  CefRect(int x, int y, int width, int height)
      : cef_rect_t{x, y, width, height} {}
  bool IsEmpty() const { return width <= 0 || height <= 0; }
  void Set(int x_val, int y_val, int width_val, int height_val) {
    x = x_val, y = y_val, width = width_val, height = height_val;
  }
  // True when the point lies inside (the right and bottom edges excluded).
  bool Contains(int point_x, int point_y) const {
    return point_x >= x && point_x < x + width && point_y >= y &&
           point_y < y + height;
  }
  bool Contains(const CefPoint& point) const {
    return Contains(point.x, point.y);
  }
};
inline bool operator==(const CefRect& a, const CefRect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
inline bool operator!=(const CefRect& a, const CefRect& b) {
  return !(a == b);
}

typedef struct _cef_range_t {
  int from;
  int to;
} cef_range_t;

class CefRange : public cef_range_t {
 public:
  CefRange() : cef_range_t{} {}
  CefRange(const cef_range_t& r) : cef_range_t(r) {}  // NOLINT
  CefRange(int from, int to) : cef_range_t{from, to} {}
  void Set(int from_val, int to_val) { from = from_val, to = to_val; }
};
inline bool operator==(const CefRange& a, const CefRange& b) {
  return a.from == b.from && a.to == b.to;
}
inline bool operator!=(const CefRange& a, const CefRange& b) {
  return !(a == b);
}

// One underlined stretch of an input method's composition text.
typedef struct _cef_composition_underline_t {
  cef_range_t range;
  cef_color_t color;
  cef_color_t background_color;
  int thick;
} cef_composition_underline_t;

class CefCompositionUnderline : public cef_composition_underline_t {
 public:
  CefCompositionUnderline() : cef_composition_underline_t{} {}
  CefCompositionUnderline(const cef_composition_underline_t& u)  // NOLINT
      : cef_composition_underline_t(u) {}
};

///////////////////////////////////////////////////////////////////////////////
// A custom cursor's image (CT_CUSTOM only).

typedef struct _cef_cursor_info_t {
  cef_point_t hotspot;
  float image_scale_factor;
  void* buffer;
  cef_size_t size;
} cef_cursor_info_t;

class CefCursorInfo : public cef_cursor_info_t {
 public:
  CefCursorInfo() : cef_cursor_info_t{} {}
};

///////////////////////////////////////////////////////////////////////////////
// Screen information of an off-screen browser.

typedef struct _cef_screen_info_t {
  float device_scale_factor;
  int depth;
  int depth_per_component;
  int is_monochrome;
  cef_rect_t rect;
  cef_rect_t available_rect;
} cef_screen_info_t;

class CefScreenInfo : public cef_screen_info_t {
 public:
  CefScreenInfo() : cef_screen_info_t{} {}
  CefScreenInfo(const cef_screen_info_t& r)  // NOLINT: implicit by design
      : cef_screen_info_t(r) {}
  CefScreenInfo(float device_scale_factor,
                int depth,
                int depth_per_component,
                bool is_monochrome,
                const cef_rect_t& rect,
                const cef_rect_t& available_rect)
      : cef_screen_info_t{device_scale_factor,   depth, depth_per_component,
                          is_monochrome ? 1 : 0, rect,  available_rect} {}
  void Set(float device_scale_factor_val,
           int depth_val,
           int depth_per_component_val,
           bool is_monochrome_val,
           const cef_rect_t& rect_val,
           const cef_rect_t& available_rect_val) {
    *this = CefScreenInfo(device_scale_factor_val, depth_val,
                          depth_per_component_val, is_monochrome_val, rect_val,
                          available_rect_val);
  }
};

///////////////////////////////////////////////////////////////////////////////
// Settings of the runtime (given to CefInitialize in the browser process).
// As in the C API, text members are cef_string_t and flags are int; text is
// written through a CefString that refers to the member:
//   CefString(&settings.browser_subprocess_path) = path;

typedef struct _cef_settings_t {
  // Size of this structure; set by the wrapper.
  size_t size;
  int single_process;
  int no_sandbox;
  // Executable started for every sub-process; empty: this executable.
  cef_string_t browser_subprocess_path;
  cef_string_t framework_dir_path;
  int multi_threaded_message_loop;
  int external_message_pump;
  int windowless_rendering_enabled;
  // When set, the runtime ignores the process's own switches.
  int command_line_args_disabled;
  cef_string_t cache_path;
  cef_string_t user_data_path;
  int persist_session_cookies;
  int persist_user_preferences;
  cef_string_t user_agent;
  cef_string_t product_version;
  cef_string_t locale;
  // Log file of the runtime; empty: stderr.
  cef_string_t log_file;
  cef_log_severity_t log_severity;
  cef_string_t javascript_flags;
  cef_string_t resources_dir_path;
  cef_string_t locales_dir_path;
  int pack_loading_disabled;
  // 1024 to 65535; 0 disables remote debugging.
  int remote_debugging_port;
  int uncaught_exception_stack_size;
  int ignore_certificate_errors;
  int enable_net_security_expiration;
  cef_color_t background_color;
  cef_string_t accept_language_list;
} cef_settings_t;

// Owns the text of its members; copies are deep.
class CefSettings : public cef_settings_t {
 public:
  CefSettings();
  CefSettings(const CefSettings& other);
  CefSettings& operator=(const CefSettings& other);
  ~CefSettings();
};

///////////////////////////////////////////////////////////////////////////////
// Settings of one browser (text members as in cef_settings_t).

typedef struct _cef_browser_settings_t {
  // Size of this structure; set by the wrapper.
  size_t size;
  // Paints per second of off-screen rendering at most (1 to 60; 0: 60).
  int windowless_frame_rate;
  cef_string_t standard_font_family;
  cef_string_t fixed_font_family;
  cef_string_t serif_font_family;
  cef_string_t sans_serif_font_family;
  cef_string_t cursive_font_family;
  cef_string_t fantasy_font_family;
  int default_font_size;
  int default_fixed_font_size;
  int minimum_font_size;
  int minimum_logical_font_size;
  cef_string_t default_encoding;
  cef_state_t remote_fonts;
  cef_state_t javascript;
  cef_state_t javascript_close_windows;
  cef_state_t javascript_access_clipboard;
  cef_state_t javascript_dom_paste;
  cef_state_t plugins;
  cef_state_t universal_access_from_file_urls;
  cef_state_t file_access_from_file_urls;
  cef_state_t web_security;
  cef_state_t image_loading;
  cef_state_t image_shrink_standalone_to_fit;
  cef_state_t text_area_resize;
  cef_state_t tab_to_links;
  cef_state_t local_storage;
  cef_state_t databases;
  cef_state_t application_cache;
  cef_state_t webgl;
  cef_color_t background_color;
  cef_string_t accept_language_list;
} cef_browser_settings_t;

// Owns the text of its members; copies are deep.
class CefBrowserSettings : public cef_browser_settings_t {
 public:
  CefBrowserSettings();
  CefBrowserSettings(const CefBrowserSettings& other);
  CefBrowserSettings& operator=(const CefBrowserSettings& other);
  ~CefBrowserSettings();
};

///////////////////////////////////////////////////////////////////////////////
// How a browser is shown: as a child of a native view or windowless
// (off-screen rendering, painted through the client's render handler).

typedef struct _cef_window_info_t {
  cef_string_t window_name;
  int x;
  int y;
  int width;
  int height;
  int hidden;
  cef_window_handle_t parent_view;
  // Set by SetAsWindowless.
  int windowless_rendering_enabled;
  // The browser's own view once created (null when windowless).
  cef_window_handle_t view;
} cef_window_info_t;

// Owns the text of its members; copies are deep.
class CefWindowInfo : public cef_window_info_t {
 public:
  CefWindowInfo();
  CefWindowInfo(const CefWindowInfo& other);
  CefWindowInfo& operator=(const CefWindowInfo& other);
  ~CefWindowInfo();

  void SetAsChild(CefWindowHandle parent,
                  int x_val,
                  int y_val,
                  int width_val,
                  int height_val) {
    parent_view = parent;
    x = x_val, y = y_val, width = width_val, height = height_val;
    hidden = 0;
    windowless_rendering_enabled = 0;
  }
  // |parent| is the view that hosts the off-screen browser (may be null).
  void SetAsWindowless(CefWindowHandle parent) {
    parent_view = parent;
    windowless_rendering_enabled = 1;
  }
};

// cef_time_t with its conversions as members.
class CefTime : public cef_time_t {
 public:
  CefTime() : cef_time_t{} {}
  CefTime(const cef_time_t& r) : cef_time_t(r) {}  // NOLINT: implicit by design
  explicit CefTime(time_t r) : cef_time_t{} { SetTimeT(r); }
  explicit CefTime(double r) : cef_time_t{} { SetDoubleT(r); }

  void SetTimeT(time_t r) { cef_time_from_timet(r, this); }
  time_t GetTimeT() const {
    time_t t = 0;
    cef_time_to_timet(this, &t);
    return t;
  }
  void SetDoubleT(double r) { cef_time_from_doublet(r, this); }
  double GetDoubleT() const {
    double t = 0;
    cef_time_to_doublet(this, &t);
    return t;
  }
  // Sets this to the current time.
  void Now() { cef_time_now(this); }
  // |other| - this, in milliseconds.
  long long Delta(const CefTime& other) const {
    long long delta = 0;
    cef_time_delta(this, &other, &delta);
    return delta;
  }
};

#endif  // CEF_INCLUDE_INTERNAL_CEF_TYPES_WRAPPERS_H_
