// The browser checks of checks.js played in Firefox ESR.
'use strict';
require('./checks.js').playIn('firefox');
