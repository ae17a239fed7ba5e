# The cases of the batch benchmarks: `awk -v n=CASES -f bench/batch-cases.awk`.
# Eight kinds of case in turn (four shapes, mild and steep, both unit
# systems), the discharge and roughness varied a little from row to row.
BEGIN {
  print "shape,units,length,discharge,diameter,n,slope,control_depth,side,name"
  for (i = 0; i < n; i++) {
    k = i % 8; v = (i % 97) / 970.0
    q = sprintf("%.3f", 1 + v); rn = sprintf("%.4f", 0.013 + v / 100)
    if (k == 0) printf "trapezoidal,english,1000,%s,10,%s,0.001,5,2,\n", 100 * q, rn
    if (k == 1) printf "trapezoidal,si,300,%s,3,%s,0.02,0,1.5,\n", 10 * q, rn
    if (k == 2) printf "circular,english,1000,%s,4,%s,0.001,3,,\n", 20 * q, rn
    if (k == 3) printf "circular,si,200,%s,1.2,%s,0.03,0,,\n", 1 * q, rn
    if (k == 4) printf "u-shaped,english,1000,%s,3,%s,0.001,2.5,,\n", 10 * q, rn
    if (k == 5) printf "u-shaped,english,500,%s,3,%s,0.02,0,,\n", 20 * q, rn
    if (k == 6) printf "elongated-circular,english,1000,%s,3,%s,0.001,3,1,\n", 15 * q, rn
    if (k == 7) printf "elongated-circular,si,300,%s,1,%s,0.02,0,0.5,\n", 1 * q, rn
  }
}
