// Entry of the page bundle: the DOM library and the page globals built on
// it. The build makes it one script that evaluates to a function returning
// these exports (see page_script.cc).
import './base64.js';
export {installPageGlobals} from './page_globals.js';
export {nativeNames} from './natives.js';
