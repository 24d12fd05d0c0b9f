// Entry of the page bundle: the DOM library and the page globals built on
// it, and the names of the renderer's natives the page calls (which a test
// compares with the renderer's table). The build makes it one script that
// evaluates to a function returning these exports (see page_script.cc).
import './base64.js';
export {installPageGlobals} from './page_globals.js';
export {nativeNames} from './natives.js';
