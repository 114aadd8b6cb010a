// The browser checks of checks.js played in Chromium.
'use strict';
require('./checks.js').playIn('chromium');
