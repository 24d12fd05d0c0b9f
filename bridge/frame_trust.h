// Which frames may use the bridge's privileged calls, and where a frame may
// navigate. A frame is trusted when it is the main frame, shares the main
// frame's origin, or lies under one of the configured valid URL prefixes;
// everything else (an embedded frame from another host or port) may raise
// ordinary events but must not change the lockdown or read identity. URLs
// and prefixes are compared as the URL parser normalises them. A prefix's
// path narrows trust only together with its origin: pages of one origin can
// script each other, which is why a call also needs the frame whose script
// runs to be trusted.
#ifndef QOR_BRIDGE_FRAME_TRUST_H_
#define QOR_BRIDGE_FRAME_TRUST_H_

#include <string>
#include <vector>

#include "include/cef_frame.h"

namespace bridge {

// "scheme://host[:port]" of |url|, lower-cased; "file://" for any local file;
// empty when the URL does not parse.
std::string OriginOf(const std::string& url);

// True when |frame_url| is trusted next to a main frame at |main_url| with
// the valid URL |prefixes|: same origin as the main frame, or the prefix's
// origin and a path that starts with the prefix's path, both normalised
// (dot segments, percent-encoded ones too, resolved; default ports dropped).
bool IsTrustedUrl(const std::string& frame_url,
                  const std::string& main_url,
                  const std::vector<std::string>& prefixes);

// True for the main frame and for frames IsTrustedUrl accepts against the
// configuration store's prefixes. A null frame is not trusted.
bool IsTrustedFrame(CefRefPtr<CefFrame> frame);

// Whether a document at |from_url| may navigate a frame to |to_url|: http and
// https always; file: only from a local file (or from no document yet);
// nothing else.
bool MayNavigate(const std::string& from_url, const std::string& to_url);

}  // namespace bridge

#endif  // QOR_BRIDGE_FRAME_TRUST_H_
