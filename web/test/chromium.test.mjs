// The browser test in Chromium (site-suite.mjs).
import { siteSuite } from './site-suite.mjs';

siteSuite('chromium');
