// Tidyline as an SVGO plug-in: the drawing SVGO holds is printed, straightened
// by the command (the API's straighten) and read back by SVGO's own parser.
//
//   // svgo.config.js
//   const tidyline = require("tidyline/svgo");
//   module.exports = {
//     plugins: [{ ...tidyline, params: { mode: "hv", keepJoins: true } }, "preset-default"],
//   };
//
// Its params are the API's options. It goes before the plug-ins that round
// numbers or rewrite path data (preset-default's cleanupNumericValues,
// convertPathData...): it judges the drawing's own numbers. A run that
// fails throws an Error with the command's sentence and status.
"use strict";
const { straighten } = require("./index.js");

// Text and attribute values as XML wants them written.
function escapeText(text) {
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}
function escapeAttribute(value) {
  return value.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/"/g, "&quot;");
}

// SVGO's tree (xast) as SVG text.
function print(node) {
  switch (node.type) {
    case "root":
      return node.children.map(print).join("");
    case "element": {
      let text = "<" + node.name;
      for (const [name, value] of Object.entries(node.attributes)) text += " " + name + '="' + escapeAttribute(value) + '"';
      if (node.children.length === 0) return text + "/>";
      return text + ">" + node.children.map(print).join("") + "</" + node.name + ">";
    }
    case "text":
      return escapeText(node.value);
    case "cdata":
      return "<![CDATA[" + node.value + "]]>";
    case "comment":
      return "<!--" + node.value + "-->";
    case "instruction":
      return "<?" + node.name + " " + node.value + "?>";
    case "doctype":
      return "<!DOCTYPE" + node.data.doctype + ">";
    default:
      throw new Error("tidyline: an SVGO node of an unknown type: " + node.type);
  }
}

// SVG text as SVGO's tree, read by SVGO itself: a plug-in of one pass that
// keeps the tree it is handed.
function parse(text) {
  const { optimize } = require("svgo");
  let tree = null;
  optimize(text, { plugins: [{ name: "tidyline-read", fn: (root) => { tree = root; return null; } }] });
  return tree;
}

const plugin = {
  name: "tidyline",
  description: "straightens paths: curves to lines, segments near an axis onto it (the tidyline command)",
  fn(root, params) {
    const result = straighten(print(root), params || {});
    if (result.status !== 0 || result.output === null) {
      const error = new Error(result.stderr.trim() || "tidyline: the run failed with status " + result.status);
      error.status = result.status;
      throw error;
    }
    root.children = parse(result.output).children;
    return null;
  },
};

module.exports = plugin;
