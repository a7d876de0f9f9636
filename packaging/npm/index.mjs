// The tidyline API for ES modules: import { straighten } from "tidyline".
import tidyline from "./index.js";

export const { straighten, commandLine } = tidyline;
