/** The command's options as an object: each key is an option in camelCase. */
export interface Options {
  /** The mode chosen in the mode dialog (remembered between calls otherwise). */
  mode?: "hv" | "constrain" | "dominant" | "collapse" | 1 | 2 | 3 | 4 | "1" | "2" | "3" | "4";
  /** The host's constrain angle in degrees, used by mode constrain. */
  constrainAngle?: number;
  /** Only these: an id, `.class` or `layer:NAME`; several for several. */
  select?: string | string[];
  /** Leave these out of the selection. */
  exclude?: string | string[];
  /** Each selected top-level object on its own, with its own axis. */
  each?: boolean;
  /** Apply the filter again until no anchor moves farther than `tolerance`. */
  untilSquare?: boolean;
  tolerance?: number;
  maxPasses?: number;
  /** Anchors on one spot stay on one spot, ends on a segment stay on it. */
  keepJoins?: boolean;
  /** With keepJoins: ends this near, in page units, count as meeting. */
  joinTolerance?: number;
  /** Every segment of the selected paths onto an axis, diagonals too, never folding a shape; keeps joins. */
  squareAll?: boolean;
  /** With mode "dominant": the axis turned to the best fit of the walls; keeps joins. */
  fitAxis?: boolean;
  /** At most this many decimals in the coordinates the run moved. */
  precision?: number;
  /** The report asked for: the JSON one (the default) or the text one. */
  report?: "json" | "text" | boolean;
  /** Any other option of the command, by its long name in camelCase. */
  [option: string]: string | number | boolean | Array<string | number> | undefined | null;
}

/** The command's JSON report (`--report=json`). */
export interface Report {
  [field: string]: unknown;
}

export interface Result<Output> {
  /** The command's exit status: 0 done, 1 the filter failed, 2 wrong options
   *  or a selection that matches nothing, 3 cancelled, 4 the drawing could
   *  not be read or parsed, 5 the plug-in could not be loaded. */
  status: number;
  /** The drawing written, or null when none was. */
  output: Output | null;
  /** The JSON report, or null when none was printed. */
  report: Report | null;
  /** The lines the command wrote on standard error. */
  messages: string[];
  stdout: string;
  stderr: string;
}

/** Straightens a drawing given as text; the output is text. */
export function straighten(input: string, options?: Options | string[]): Result<string>;
/** Straightens a drawing given as bytes (an .svgz's too); the output is bytes (a Buffer in Node). */
export function straighten(input: Uint8Array | ArrayBuffer, options?: Options | string[]): Result<Uint8Array>;

/** The command line that `options` stand for. */
export function commandLine(options?: Options | string[]): string[];
