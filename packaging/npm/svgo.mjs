// The SVGO plug-in for ES modules: import tidyline from "tidyline/svgo".
import plugin from "./svgo.js";

export default plugin;
