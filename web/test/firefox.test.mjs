// The browser test in Firefox ESR (site-suite.mjs).
import { siteSuite } from './site-suite.mjs';

siteSuite('firefox');
