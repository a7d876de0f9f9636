import type { Options } from "./index.js";

/** Tidyline as an SVGO plug-in: `{ ...tidyline, params: { mode: "hv" } }` in svgo.config.js. */
declare const plugin: {
  name: "tidyline";
  description: string;
  fn: (root: unknown, params: Options | undefined, info: unknown) => null;
};
export = plugin;
