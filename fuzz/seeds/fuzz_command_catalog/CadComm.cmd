"AI_SELNONE","Unselect all",33147,3
"AI_SELALL","Select all",33148,3
"AI_SELINV","Toggle selection",33149,3
"AI_SELALL_AL","Select all objects in current Layer",33823,3
"AI_SELLAST","Select last modified objects",33260,3
"WPOLYGON","Select all objects included in polygon",33586,3
"CPOLYGON","Select all objects included or clipped by polygon",33811,3
"U","Undo",33152,4
"REDO","Redo",33227,4
"CUTCLIP","Cut",33235,4
"COPYCLIP","Copy",33233,4
"PASTECLIP","Paste",33234,4
"COPYBASE","Copy with Base Point",33236,4
"ERASE","Clear",33150,4
"COPY","Copy",33238,2
"MIRROR","Mirror",33239,2
"MOVE","Move",33848,2
"ROTATE","Rotate",33857,2
"SCALE","Scale",33862,2
"PROPERTY","Properties",34071,2
"REGEN","Regenerate",33688,6
"ZOOM D","Dynamic",33794,6
"DIST","Distance",33894,5
"AREA","Area",33896,5
"ID","ID Point",33895,5
"MOVE_UCS_ORIGIN","Move Coordinate Origin",33976,7
"LAYOUT","Modify current Printing layout",34046,12
"OPTIONS","Options",34061,5
