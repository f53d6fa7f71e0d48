// Conveniences only; every page works the same without this script. The compare button says
// how many runs are checked and waits for two, and no more than eight can be checked.
"use strict";
document.addEventListener("DOMContentLoaded", function () {
  var MOST = 8;
  document.querySelectorAll("form.compare").forEach(function (form) {
    var boxes = form.querySelectorAll("input[name=run]");
    var button = form.querySelector("button");
    function update() {
      var checked = form.querySelectorAll("input[name=run]:checked").length;
      button.disabled = checked < 2;
      button.textContent = checked < 2 ? "Compare the runs checked" : "Compare " + checked + " runs";
      boxes.forEach(function (box) { box.disabled = !box.checked && checked >= MOST; });
    }
    form.addEventListener("change", update);
    update();
  });
  document.querySelectorAll("form.filters select").forEach(function (select) {
    select.addEventListener("change", function () { select.form.submit(); });
  });
});
