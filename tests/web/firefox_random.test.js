// The page's random player and its repaint check (random.test.js), played in Firefox.
'use strict';
process.env.MORVA_WEB_BROWSER = 'firefox';
require('./random.test.js');
