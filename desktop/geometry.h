// Points, sizes, rectangles and colours of the windowing layer, in AppKit's
// coordinate conventions: doubles, origin at the bottom left of a window or
// view unless a method says otherwise.

#ifndef QOR_DESKTOP_GEOMETRY_H_
#define QOR_DESKTOP_GEOMETRY_H_

namespace desktop {

struct Point {
  double x = 0;
  double y = 0;
};

inline bool operator==(const Point& a, const Point& b) {
  return a.x == b.x && a.y == b.y;
}
inline bool operator!=(const Point& a, const Point& b) {
  return !(a == b);
}

struct Size {
  double width = 0;
  double height = 0;
};

inline bool operator==(const Size& a, const Size& b) {
  return a.width == b.width && a.height == b.height;
}
inline bool operator!=(const Size& a, const Size& b) {
  return !(a == b);
}

struct Rect {
  Point origin;
  Size size;

  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
  // Half-open containment, as for mouse hit tests.
  bool containsPoint(const Point& p) const {
    return !isEmpty() && p.x >= minX() && p.x < maxX() && p.y >= minY() &&
           p.y < maxY();
  }
};

inline Rect MakeRect(double x, double y, double width, double height) {
  Rect r;
  r.origin.x = x;
  r.origin.y = y;
  r.size.width = width;
  r.size.height = height;
  return r;
}

inline bool operator==(const Rect& a, const Rect& b) {
  return a.origin == b.origin && a.size == b.size;
}
inline bool operator!=(const Rect& a, const Rect& b) {
  return !(a == b);
}

// Device-independent RGBA colour, each component in [0, 1].
struct Color {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;

  static Color whiteColor() { return Color{1, 1, 1, 1}; }
  Color colorWithAlphaComponent(double a) const {
    return Color{red, green, blue, a};
  }
};

inline bool operator==(const Color& a, const Color& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue &&
         a.alpha == b.alpha;
}

}  // namespace desktop

#endif  // QOR_DESKTOP_GEOMETRY_H_
