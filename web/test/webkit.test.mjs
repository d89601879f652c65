// The browser test in WebKitGTK (site-suite.mjs).
import { siteSuite } from './site-suite.mjs';

siteSuite('webkit');
