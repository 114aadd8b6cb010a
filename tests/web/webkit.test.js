// The browser checks of checks.js played in WebKitGTK's MiniBrowser.
'use strict';
require('./checks.js').playIn('webkit');
